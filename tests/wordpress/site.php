<?php
// Sets up the throwaway site from the command line, in two runs (WordPress's installer wants
// a process of its own):
//   php site.php install  ROOT URL           the site, its tagline and its permalinks
//   php site.php theme    ROOT URL ZIP SLUG  the theme zip through WordPress's own theme
//                                            installer, then activated; prints the address of
//                                            the sample post
// Exits non-zero with a line on stderr when a step fails.

if ( $argc < 4 ) {
	fwrite( STDERR, "usage: php site.php install|theme ROOT URL [ZIP SLUG]\n" );
	exit( 2 );
}
list( , $step, $root, $url ) = $argv;
$parts = parse_url( $url );

$_SERVER['HTTP_HOST']       = $parts['host'] . ':' . $parts['port'];
$_SERVER['SERVER_NAME']     = $parts['host'];
$_SERVER['SERVER_PORT']     = $parts['port'];
$_SERVER['REQUEST_URI']     = '/';
$_SERVER['REQUEST_METHOD']  = 'GET';
$_SERVER['SERVER_PROTOCOL'] = 'HTTP/1.1';

function fail( $message ) {
	fwrite( STDERR, $message . "\n" );
	exit( 1 );
}

if ( 'install' === $step ) {
	define( 'WP_INSTALLING', true );
	require $root . '/wp-load.php';
	// Nobody is there to read the mail that announces the new site.
	function wp_new_blog_notification( $blog_title, $blog_url, $user_id, $password ) {}
	require_once ABSPATH . 'wp-admin/includes/upgrade.php';
	$result = wp_install( 'Meu Blog', 'admin', 'admin@example.invalid', false, '', 'senha-de-teste' );
	if ( empty( $result['user_id'] ) ) {
		fail( 'wp_install failed' );
	}
	update_option( 'blogdescription', 'Um blog desenhado no Pagimar' );
	global $wp_rewrite;
	$wp_rewrite->set_permalink_structure( '/%postname%/' );
	flush_rewrite_rules( false );
	exit( 0 );
}

if ( 'theme' === $step && $argc >= 6 ) {
	$zip  = $argv[4];
	$slug = $argv[5];
	require $root . '/wp-load.php';
	require_once ABSPATH . 'wp-admin/includes/file.php';
	require_once ABSPATH . 'wp-admin/includes/misc.php';
	require_once ABSPATH . 'wp-admin/includes/theme.php';
	require_once ABSPATH . 'wp-admin/includes/class-wp-upgrader.php';
	wp_set_current_user( 1 );
	$skin      = new Automatic_Upgrader_Skin();
	$upgrader  = new Theme_Upgrader( $skin );
	$installed = $upgrader->install( $zip );
	if ( true !== $installed ) {
		$why = is_wp_error( $installed ) ? $installed->get_error_message() : 'no reason given';
		fail( 'the theme installer refused the zip: ' . $why . "\n" . implode( "\n", $skin->get_upgrade_messages() ) );
	}
	$theme = $upgrader->theme_info();
	if ( ! $theme || $theme->get_stylesheet() !== $slug ) {
		fail( 'the zip installed as "' . ( $theme ? $theme->get_stylesheet() : '' ) . '", not as "' . $slug . '"' );
	}
	if ( ! $theme->is_block_theme() ) {
		fail( 'WordPress does not take the theme for a block theme' );
	}
	if ( $theme->errors() ) {
		fail( 'WordPress finds the theme broken: ' . $theme->errors()->get_error_message() );
	}
	// Where the theme check wants the theme: in the folder named by the slug of its name, its
	// text domain the same, an author named.
	if ( sanitize_title( $theme->get( 'Name' ) ) !== $slug ) {
		fail( 'the theme "' . $theme->get( 'Name' ) . '" sits in "' . $slug . '", not in "' . sanitize_title( $theme->get( 'Name' ) ) . '"' );
	}
	if ( $theme->get( 'TextDomain' ) !== $slug ) {
		fail( 'the text domain is "' . $theme->get( 'TextDomain' ) . '", not the folder\'s name' );
	}
	if ( '' === trim( $theme->get( 'Author' ) ) ) {
		fail( 'the theme names no author' );
	}
	switch_theme( $slug );
	if ( get_stylesheet() !== $slug ) {
		fail( 'the theme could not be activated' );
	}
	$post = get_page_by_path( 'hello-world', OBJECT, 'post' );
	if ( ! $post ) {
		fail( 'the sample post is missing' );
	}
	echo get_permalink( $post ), "\n";
	exit( 0 );
}

fail( 'unknown step ' . $step );
