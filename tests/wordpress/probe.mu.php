<?php
// Test harness only (a must-use plugin of the throwaway site). With ?sonda in the address,
// the page ends with the measuring script. The theme under test knows nothing of it.
add_action(
	'wp_footer',
	function () {
		if ( isset( $_GET['sonda'] ) && defined( 'PAGIMAR_SONDA' ) ) {
			readfile( PAGIMAR_SONDA );
		}
	},
	1000
);

// The site has no network: WordPress's checks for updates in the dashboard would only fill
// the debug log with their failures.
remove_action( 'admin_init', '_maybe_update_core' );
remove_action( 'admin_init', '_maybe_update_plugins' );
remove_action( 'admin_init', '_maybe_update_themes' );
remove_action( 'load-themes.php', 'wp_update_themes' );
