#pragma once

#include <string>

namespace pagimar::blogger {

// The Blogger theme's widgets, each with its b:includable id='main' holding all the markup it
// shows, written only with the widget's data tags: nothing comes from the includables
// Blogger would fill in for a widget that has none. Each is one b:widget element, XML-ready.

// Blog1, the posts block: on a list of posts each one's title (a link to the post), date,
// text and a link to its comments, then links to newer and older posts; on a post or a page,
// its comments and the link to comment.
std::string BlogWidget();
// Profile1: the title, then the person's picture, name, place and "about me" with a link to
// the full profile; on a blog of several authors, each of them.
std::string ProfileWidget();
// LinkList1, "Blogs Amigos": the title and the list of links.
std::string LinkListWidget();
// BlogArchive1, "Passado": the title and one link a month, with its count of posts; the
// settings ask for that flat list of months.
std::string BlogArchiveWidget();

} // namespace pagimar::blogger
