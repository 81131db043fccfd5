<?php
// Test harness only, copied into the throwaway site: logs the first user in and goes to the
// theme list, so that a headless browser can take its picture.
require __DIR__ . '/wp-load.php';
wp_set_auth_cookie( 1, false );
wp_safe_redirect( admin_url( 'themes.php' ) );
exit;
