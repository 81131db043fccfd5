#pragma once

#include "export/page_model.h"

#include <string>

namespace pagimar::ghost {

// The theme's Handlebars templates as Ghost reads them. Every page is the title picture, the
// posts block holding what the page shows (after its title's picture when the block title has
// one) and the profile block; the blocks carry the design's class names, which the style sheet
// places. The design's own texts go in through TemplateText (HTML whose braces are character
// references), so that no text of the person's can open a Handlebars expression; what the
// site says (its description, menu, posts) comes through Ghost's helpers, which escape it.

// default.hbs: the page around {{{body}}}, which the posts block holds; {{ghost_head}} and
// {{ghost_foot}}.
std::string DefaultLayout(const PageModel& model);
// index.hbs: the home page, tags and authors: the posts, each whole, and the links to the
// newer and older pages of posts.
std::string IndexTemplate();
// post.hbs: one post, whole, with its feature picture and the comments where the site has
// them.
std::string PostTemplate();
// page.hbs: one page; its title and feature picture only where the page asks for them
// (@page.show_title_and_feature_image).
std::string PageTemplate();

// partials/titulo.hbs: the title picture at its size, and at twice its pixels where the model
// has them.
std::string TitlePartial(const PageModel& model);
// partials/perfil.hbs: the profile block: the site's description (the design's where the site
// has none), the design's author (a link where it has the author's address) and the site's
// navigation.
std::string ProfilePartial(const PageModel& model);
// partials/data.hbs: a post's date.
std::string DatePartial();
// partials/destaque.hbs: a post's feature picture with its caption, when it has one.
std::string FeaturePartial();
// partials/navigation.hbs: the markup of Ghost's {{navigation}}: one link a line.
std::string NavigationPartial();
// partials/pagination.hbs: the markup of Ghost's {{pagination}}: newer and older posts, when
// there is more than one page of them.
std::string PaginationPartial();

} // namespace pagimar::ghost
