#pragma once

#include "export/page_model.h"

#include <string>
#include <string_view>

namespace pagimar::hugo {

// The theme's templates (Go templates as Hugo reads them). Every page is the title picture,
// the posts block holding what the page shows (after its title's picture when the block title
// has one) and the profile block; the blocks carry the design's class names, which the style
// sheet places. The design's own texts are written into the templates as HTML whose braces
// are character references, so that no text of the person's can open a template action; what
// the site says (its title, description, author, menu, posts) comes through Hugo, which
// escapes it. The design's texts go in through TemplateText (export/template_text.h).

// layouts/_default/baseof.html: the page around the "main" block, which the posts block holds.
std::string BaseOfLayout(const PageModel& model);
// layouts/_default/list.html: the home page, sections, tags: the posts, ten to a page.
std::string ListLayout();
// layouts/_default/single.html: one post or page, whole.
std::string SingleLayout();

// layouts/partials/head.html: the head's metadata, the title, the style sheet and the feed.
std::string HeadPartial();
// layouts/partials/titulo.html: the title picture at its size, and at twice its pixels
// where the model has them.
std::string TitlePartial(const PageModel& model);
// layouts/partials/posts.html: the posts of a list page, each whole (title, date, text) or up
// to its <!--more-->, with links to the newer and older pages of posts.
std::string PostsPartial();
// layouts/partials/perfil.html: the profile block: the site's description, its author (a link
// where the site gives the author's address) and its main menu.
std::string ProfilePartial(const PageModel& model);

} // namespace pagimar::hugo
