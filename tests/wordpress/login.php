<?php
// Test harness only, copied into the throwaway site: logs the first user in and goes to the
// dashboard page named by ?to (the theme list by default), so that a headless browser can
// look at it.
require __DIR__ . '/wp-load.php';
wp_set_auth_cookie( 1, false );
wp_safe_redirect( admin_url( isset( $_GET['to'] ) ? wp_unslash( $_GET['to'] ) : 'themes.php' ) );
exit;
