<?php
// Test harness only, copied into the throwaway site: a page that loads WordPress's own block
// library and parses the active theme's templates, template parts and patterns as the site
// editor does. On the root element: data-blocks, JSON {"checked": N, "problems": [...]}, a
// problem being a block the editor would show as invalid content, or as missing (a name that
// is no block).
require __DIR__ . '/wp-load.php';

$sources = array();
foreach ( array( 'wp_template', 'wp_template_part' ) as $type ) {
	foreach ( get_block_templates( array(), $type ) as $template ) {
		if ( $template->theme === get_stylesheet() ) {
			$sources[ $type . ' ' . $template->slug ] = $template->content;
		}
	}
}
foreach ( WP_Block_Patterns_Registry::get_instance()->get_all_registered() as $pattern ) {
	if ( strpos( $pattern['name'], get_stylesheet() . '/' ) === 0 ) {
		$sources[ 'pattern ' . $pattern['name'] ] = $pattern['content'];
	}
}
?>
<!DOCTYPE html>
<html><head><meta charset="utf-8">
<?php wp_print_scripts( array( 'wp-block-library', 'wp-blocks' ) ); ?>
</head><body>
<script>
addEventListener('load', function () {
  var sources = <?php echo wp_json_encode( $sources ); ?>;
  var result = {checked: 0, sources: Object.keys(sources), problems: []};
  try {
    wp.blockLibrary.registerCoreBlocks();
    var walk = function (where, blocks) {
      blocks.forEach(function (block) {
        result.checked++;
        if (block.name === 'core/missing' || !block.isValid) {
          result.problems.push(where + ': ' + (block.attributes.originalName || block.name) +
                               (block.isValid ? ' is no block' : ' is invalid content'));
        }
        walk(where, block.innerBlocks);
      });
    };
    Object.keys(sources).forEach(function (where) { walk(where, wp.blocks.parse(sources[where])); });
  } catch (e) {
    result.problems.push('the block library failed: ' + e);
  }
  document.documentElement.setAttribute('data-blocks', JSON.stringify(result));
});
</script>
</body></html>
