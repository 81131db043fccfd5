<?php
// Compares what the probe measured in WordPress's pages with the design the theme was made
// from. Usage: php check.php DESIGN.json FRONT.html SINGLE.html FRAMES.html
// The HTML files are Chromium's DOM dumps: the front page and the sample post at 1000 pixels,
// and the page of frames that shows the front page 390 pixels wide. Prints one line per
// failed check and exits 1 when there is any.

list( , $design_file, $front_file, $single_file, $frames_file, $blocks_file ) = $argv;
$design   = json_decode( file_get_contents( $design_file ), true );
$failures = 0;

function check( $ok, $what ) {
	global $failures;
	if ( ! $ok ) {
		++$failures;
		echo "FAIL: $what\n";
	}
}

function near( $measure, $expected, $what, $tolerance = 1.0 ) {
	check( is_numeric( $measure ) && abs( $measure - $expected ) <= $tolerance, "$what is " . var_export( $measure, true ) . ", expected $expected" );
}

// A computed colour, "rgb(r, g, b)" or "rgba(r, g, b, a)", as array( r, g, b, a ); null for
// anything else.
function css_color( $text ) {
	if ( ! is_string( $text ) || ! preg_match( '/^rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)$/', $text, $m ) ) {
		return null;
	}
	return array( (int) $m[1], (int) $m[2], (int) $m[3], isset( $m[4] ) ? (float) $m[4] : 1.0 );
}

function hex_color( $hex ) {
	return array( hexdec( substr( $hex, 1, 2 ) ), hexdec( substr( $hex, 3, 2 ) ), hexdec( substr( $hex, 5, 2 ) ), 1.0 );
}

// WCAG 2's relative luminance of an opaque colour.
function luminance( $c ) {
	$l = array();
	foreach ( array( 0, 1, 2 ) as $i ) {
		$v     = $c[ $i ] / 255;
		$l[ $i ] = $v <= 0.04045 ? $v / 12.92 : pow( ( $v + 0.055 ) / 1.055, 2.4 );
	}
	return 0.2126 * $l[0] + 0.7152 * $l[1] + 0.0722 * $l[2];
}

// The lowest contrast of opaque text over a translucent background laid over any picture: the
// background over white and over black are the lightest and the darkest it can look, and
// text between the two has a backdrop somewhere that matches it (ratio 1).
function worst_contrast( $text, $background ) {
	$text_l = luminance( $text );
	$ratios = array();
	$sides  = array();
	foreach ( array( 255, 0 ) as $backdrop ) {
		$seen = array();
		foreach ( array( 0, 1, 2 ) as $i ) {
			$seen[ $i ] = $background[ $i ] * $background[3] + $backdrop * ( 1 - $background[3] );
		}
		$seen_l   = luminance( $seen );
		$ratios[] = ( max( $text_l, $seen_l ) + 0.05 ) / ( min( $text_l, $seen_l ) + 0.05 );
		$sides[]  = $seen_l > $text_l;
	}
	return $sides[0] === $sides[1] ? min( $ratios ) : 1.0;
}

function probe( $file, $attribute ) {
	$dom = file_get_contents( $file );
	if ( ! preg_match( '/ ' . preg_quote( $attribute, '/' ) . '="([^"]*)"/', $dom, $m ) ) {
		check( false, "no $attribute in $file; the page began:\n" . substr( $dom, 0, 1500 ) );
		return null;
	}
	return json_decode( html_entity_decode( $m[1], ENT_QUOTES | ENT_HTML5, 'UTF-8' ), true );
}

// The blocks where the design put them, at the desktop's width.
function designed_boxes( $m, $design, $page ) {
	if ( null === $m ) {
		return;
	}
	foreach ( array( 'title', 'posts', 'perfil' ) as $name ) {
		check( ! empty( $m[ $name ] ), "$page: no .pagimar-$name" );
	}
	if ( empty( $m['title'] ) || empty( $m['posts'] ) || empty( $m['perfil'] ) ) {
		return;
	}
	$picture = $design['picture'];
	near( $m['title']['left'], 0, "$page: title picture left" );
	near( $m['title']['top'], 0, "$page: title picture top" );
	near( $m['title']['width'], $picture['width'], "$page: title picture width" );
	near( $m['title']['height'], $picture['height'], "$page: title picture height" );
	check( $m['title']['natural'] === array( $picture['width'], $picture['height'] ), "$page: the title picture did not load in its natural size: " . json_encode( $m['title']['natural'] ) );
	check( strpos( $m['title']['src'], '/wp-content/themes/' . $design['slug'] . '/assets/images/1image.jpg' ) !== false, "$page: title picture from " . $m['title']['src'] );
	// The largest paint loads at once and first: WordPress marks a template's pictures lazy
	// unless they say how to load.
	check( 'eager' === $m['title']['loading'], "$page: the title picture loads " . var_export( $m['title']['loading'], true ) );
	check( 'high' === $m['title']['fetchpriority'], "$page: the title picture's fetch priority is " . var_export( $m['title']['fetchpriority'], true ) );
	foreach ( array( 'posts', 'perfil' ) as $name ) {
		$block = $design[ $name ];
		near( $m[ $name ]['left'], $block['left'], "$page: $name left" );
		near( $m[ $name ]['top'], $block['top'], "$page: $name top" );
		near( $m[ $name ]['width'], $block['width'], "$page: $name width" );
		if ( isset( $block['height'] ) ) {
			near( $m[ $name ]['height'], $block['height'], "$page: $name height" );
		} else {
			check( $m[ $name ]['height'] > 60, "$page: $name grows with its content, but is " . $m[ $name ]['height'] . ' high' );
		}
		// The opacity is the background's alone: the block, its border and its text are opaque.
		check( 1.0 === (float) $m[ $name ]['opacity'], "$page: $name is translucent as a whole, opacity " . $m[ $name ]['opacity'] );
		$background = css_color( $m[ $name ]['background'] );
		$expected   = hex_color( $design['blockColor'] );
		check(
			null !== $background && array_slice( $background, 0, 3 ) === array_slice( $expected, 0, 3 ) && abs( $background[3] - $design['opacity'] ) <= 0.001,
			"$page: $name background is " . $m[ $name ]['background'] . ', expected ' . $design['blockColor'] . ' at ' . $design['opacity']
		);
		check( css_color( $m[ $name ]['borderColor'] ) === hex_color( $design['borderColor'] ), "$page: $name border colour is " . $m[ $name ]['borderColor'] );
		check( $m[ $name ]['borderStyle'] === $design['borderStyle'], "$page: $name border is " . $m[ $name ]['borderStyle'] );
	}
	designed_letters( $m, $design, $page );
	check( strpos( $m['body']['image'], '/wp-content/themes/' . $design['slug'] . '/assets/images/1image_fnd.jpg' ) !== false, "$page: body background is " . $m['body']['image'] );
	check( 'repeat-y' === $m['body']['repeat'], "$page: the strip repeats as " . $m['body']['repeat'] );
}

// Every text of the blocks opaque, in the design's colour, stack and size, and readable over
// the block's background whatever the picture below it. `$needed` names the texts the page
// must have.
function designed_letters( $m, $design, $page ) {
	$needed = array( 'post text', 'post date', 'profile text', 'profile link', 'profile heading' );
	if ( 'single post' === $page ) {
		$needed[] = 'comment';
	}
	foreach ( $needed as $what ) {
		$letters = isset( $m['letters'][ $what ] ) ? $m['letters'][ $what ] : null;
		if ( null === $letters ) {
			check( false, "$page: no $what in the blocks" );
			continue;
		}
		$block = 0 === strpos( $what, 'profile' ) ? 'perfil' : 'posts';
		$color = css_color( $letters['color'] );
		$want  = hex_color( 'profile link' === $what ? $design['linkColor'] : $design['textColor'] );
		check( $color === $want, "$page: $what is " . $letters['color'] . ', expected an opaque ' . json_encode( $want ) );
		check( 1.0 === (float) $letters['opacity'], "$page: $what has opacity " . $letters['opacity'] );
		check( $letters['family'] === $design['fontFamily'], "$page: $what is set in " . $letters['family'] );
		if ( 'profile heading' !== $what ) {
			check( $letters['size'] === $design['textSize'] . 'px', "$page: $what is " . $letters['size'] . ', not the design\'s ' . $design['textSize'] . 'px' );
		}
		$background = empty( $m[ $block ] ) ? null : css_color( $m[ $block ]['background'] );
		if ( 'profile link' !== $what && null !== $color && null !== $background ) {
			$ratio = worst_contrast( $color, $background );
			check( $ratio >= 4.5, sprintf( '%s: %s reads at %.2f:1 over its block at worst, under 4.5:1', $page, $what, $ratio ) );
		}
	}
}

function has_sample_post( $m, $page ) {
	if ( ! empty( $m['posts'] ) ) {
		check( strpos( $m['posts']['text'], 'Hello world!' ) !== false || strpos( $m['posts']['text'], 'Olá, mundo!' ) !== false, "$page: the sample post is not in the posts block: " . substr( $m['posts']['text'], 0, 300 ) );
	}
}

$front = probe( $front_file, 'data-probe' );
designed_boxes( $front, $design, 'front page' );
has_sample_post( $front, 'front page' );
if ( ! empty( $front['perfil'] ) ) {
	check( strpos( $front['perfil']['text'], $design['tagline'] ) !== false, 'front page: the tagline is not in the profile block' );
	check( strpos( $front['perfil']['text'], 'Sobre' ) !== false, 'front page: no "Sobre" in the profile block' );
}

$single = probe( $single_file, 'data-probe' );
designed_boxes( $single, $design, 'single post' );
has_sample_post( $single, 'single post' );
check( isset( $single['comments'] ) && $single['comments'] >= 1, 'single post: the sample comment is not in the posts block' );

// A phone: nothing scrolls sideways; the picture spans the width, the blocks follow it.
$phone = probe( $frames_file, 'data-probe-front-phone' );
if ( null !== $phone ) {
	$width = $phone['page']['clientWidth'];
	check( $width > 350 && $width <= 390, "phone: the page is $width wide" );
	check( $phone['page']['scrollWidth'] <= 390, 'phone: the page scrolls sideways, ' . $phone['page']['scrollWidth'] . ' wide' );
	if ( ! empty( $phone['title'] ) && ! empty( $phone['posts'] ) && ! empty( $phone['perfil'] ) ) {
		near( $phone['title']['left'], 0, 'phone: title picture left' );
		near( $phone['title']['width'], $width, 'phone: title picture width' );
		$below = $phone['title']['top'] + $phone['title']['height'];
		foreach ( array( 'posts', 'perfil' ) as $name ) {
			$b = $phone[ $name ];
			check( $b['left'] >= 0 && $b['left'] + $b['width'] <= $width + 0.5, "phone: $name is outside the screen" );
			check( $b['top'] >= $below - 0.5, "phone: $name overlaps what stands above it" );
			$below = $b['top'] + $b['height'];
		}
	} else {
		check( false, 'phone: a block is missing' );
	}
}

// The site editor would show each of these blocks as its own, none as invalid or missing.
$blocks = probe( $blocks_file, 'data-blocks' );
if ( null !== $blocks ) {
	$expected = array( 'wp_template index', 'wp_template single', 'wp_template page', 'wp_template_part titulo', 'wp_template_part perfil', 'pattern ' . $design['slug'] . '/titulo' );
	check( array_diff( $expected, $blocks['sources'] ) === array(), 'block markup: WordPress lists the theme\'s ' . json_encode( $blocks['sources'] ) );
	check( $blocks['checked'] > 30, 'block markup: only ' . $blocks['checked'] . ' blocks parsed' );
	foreach ( $blocks['problems'] as $problem ) {
		check( false, 'block markup: ' . $problem );
	}
}

echo $failures ? "$failures checks failed\n" : "every check passed\n";
exit( $failures ? 1 : 0 );
