<?php
// The router of PHP's built-in server for the throwaway site, doing what a web server set up
// for Debian's WordPress does: wp-content comes from its own folder outside the document root
// (PAGIMAR_WP_CONTENT), files of the document root are served as they are, and every other
// address goes to index.php, so that WordPress's own addresses (permalinks) work.

$path = rawurldecode( (string) parse_url( $_SERVER['REQUEST_URI'], PHP_URL_PATH ) );

if ( strncmp( $path, '/wp-content/', 12 ) === 0 ) {
	$content = realpath( (string) getenv( 'PAGIMAR_WP_CONTENT' ) );
	$file    = realpath( $content . substr( $path, 11 ) );
	if ( false === $content || false === $file || strncmp( $file, $content . '/', strlen( $content ) + 1 ) !== 0
		|| ! is_file( $file ) ) {
		http_response_code( 404 );
		return true;
	}
	if ( substr( $file, -4 ) === '.php' ) {
		http_response_code( 403 ); // nothing under wp-content is run directly
		return true;
	}
	$types = array(
		'css'   => 'text/css',
		'js'    => 'text/javascript',
		'jpg'   => 'image/jpeg',
		'jpeg'  => 'image/jpeg',
		'png'   => 'image/png',
		'gif'   => 'image/gif',
		'svg'   => 'image/svg+xml',
		'woff2' => 'font/woff2',
		'json'  => 'application/json',
		'html'  => 'text/html; charset=utf-8',
		'txt'   => 'text/plain; charset=utf-8',
	);
	$extension = strtolower( pathinfo( $file, PATHINFO_EXTENSION ) );
	header( 'Content-Type: ' . ( isset( $types[ $extension ] ) ? $types[ $extension ] : 'application/octet-stream' ) );
	header( 'Content-Length: ' . filesize( $file ) );
	readfile( $file );
	return true;
}

$root = $_SERVER['DOCUMENT_ROOT'];
if ( '/' !== $path && ( is_file( $root . $path ) || is_file( rtrim( $root . $path, '/' ) . '/index.php' ) ) ) {
	return false; // the built-in server serves the file, or runs it
}

$_SERVER['SCRIPT_NAME']     = '/index.php';
$_SERVER['PHP_SELF']        = '/index.php';
$_SERVER['SCRIPT_FILENAME'] = $root . '/index.php';
require $root . '/index.php';
return true;
