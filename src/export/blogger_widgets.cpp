/*
 * Builds the XML of four Blogger widgets as fixed text: the posts, the profile, a list of links
 * and the monthly archive. Each function opens a b:widget, adds settings where the markup depends
 * on them, writes a single includable and closes both. They take no arguments and share no state,
 * so each call returns the same text and their order is free. Blogger evaluates the b: tags, data:
 * tags and expr: attributes when it renders a page, so nothing here sees a post or a link. The
 * text must parse as XML, hence the single-quoted attributes and the &quot; and &gt; inside
 * conditions.
 */
#include "export/blogger_widgets.h"

namespace pagimar::blogger {

namespace {

// The widget's title as its heading, when it has one.
constexpr const char* kWidgetTitle =
    "<b:if cond='data:title != &quot;&quot;'><h2 class='title'><data:title/></h2></b:if>\n";

} // namespace

// One includable serves both lists and single posts: the tests on data:view sit inside the post
// loop, so a list writes linked titles and a single item writes a plain title followed by its
// comments. The list's comment link adds #comments to the post's address, which lands on the
// element with id='comments' in the single view; the two names must change together.
std::string BlogWidget() {
    // A locked widget can't be removed in Blogger's layout editor, which keeps the blog from
    // losing its posts. The other widgets are left unlocked.
    std::string xml = "<b:widget id='Blog1' locked='true' title='Postagens' type='Blog' "
                      "version='2' visible='true'>\n";
    xml += "<b:includable id='main'>\n";
    // A post without a title gets no heading at all, yet stays reachable from a list, because the
    // date below links to the post too. The article opened here stays open across the next
    // appends, so whatever is added between must balance its own tags.
    xml += "<div class='blog-posts hfeed'>\n"
           "<b:loop values='data:posts' var='post'>\n"
           "<article class='post hentry'>\n"
           "<b:if cond='data:post.title'>\n"
           "<h3 class='post-title entry-title'><b:if cond='data:view.isMultipleItems'>"
           "<a expr:href='data:post.url'><data:post.title/></a><b:else/><data:post.title/>"
           "</b:if></h3>\n"
           "</b:if>\n"
           "<p class='post-timestamp'><a class='timestamp-link' expr:href='data:post.url' "
           "rel='bookmark'><time class='published' expr:datetime='data:post.date.iso8601'>"
           "<data:post.date/></time></a></p>\n"
           "<div class='post-body entry-content'><data:post.body/></div>\n";
    // On a list, the way to the post's comments.
    xml += "<b:if cond='data:view.isMultipleItems and data:post.allowComments'>\n"
           "<p class='post-comment-link'><a class='comment-link' "
           "expr:href='data:post.url + &quot;#comments&quot;'>Comentários</a></p>\n"
           "</b:if>\n";
    // On the post itself, its comments and the way to add one.
    xml += "<b:if cond='data:view.isSingleItem'>\n"
           "<div class='comments' id='comments'>\n"
           "<b:if cond='data:post.allowComments or data:post.numberOfComments &gt; 0'>"
           "<h4>Comentários</h4></b:if>\n"
           "<b:loop values='data:post.comments' var='comment'>\n"
           "<div class='comment' expr:id='data:comment.anchorName'>\n"
           "<p class='comment-author'><b:if cond='data:comment.authorUrl'>"
           "<a expr:href='data:comment.authorUrl' rel='nofollow'><data:comment.author/></a>"
           "<b:else/><data:comment.author/></b:if></p>\n"
           "<div class='comment-body'><data:comment.body/></div>\n"
           "<p class='comment-timestamp'><a expr:href='data:comment.url' rel='nofollow'>"
           "<data:comment.timestamp/></a></p>\n"
           "</div>\n"
           "</b:loop>\n"
           "<b:if cond='data:post.allowComments'>\n"
           "<p class='comment-footer'><a expr:href='data:post.addCommentUrl'>"
           "Postar um comentário</a></p>\n"
           "</b:if>\n"
           "</div>\n"
           "</b:if>\n";
    // Closes the article, the post loop and the outer div, in the reverse order of their opening.
    // Markup added before this repeats for each post; markup added after it appears once a page.
    xml += "</article>\n"
           "</b:loop>\n"
           "</div>\n";
    // Each link has its own condition: the newest page has no newer address and the oldest no
    // older one, so that link is left out. The home link is missing only on the home page itself.
    // The nav element is written in every case, even with no link inside.
    xml += "<nav class='blog-pager'>\n"
           "<b:if cond='data:newerPageUrl'><a class='blog-pager-newer-link' "
           "expr:href='data:newerPageUrl'>Postagens mais recentes</a></b:if>\n"
           "<b:if cond='!data:view.isHomepage'><a class='home-link' "
           "expr:href='data:blog.homepageUrl'>Página inicial</a></b:if>\n"
           "<b:if cond='data:olderPageUrl'><a class='blog-pager-older-link' "
           "expr:href='data:olderPageUrl'>Postagens mais antigas</a></b:if>\n"
           "</nav>\n";
    xml += "</b:includable>\n";
    xml += "</b:widget>\n";
    return xml;
}

// Chooses between two layouts by data:team: a list of author links for a blog with several
// authors, or else one person's picture, details and profile link. The outer b:else splits that
// choice, while the nested conditions only drop single parts.
std::string ProfileWidget() {
    std::string xml = "<b:widget id='Profile1' locked='false' title='' type='Profile' "
                      "version='2' visible='true'>\n";
    // The markup tests these same two names together with the text itself, so the place or the
    // "about me" disappears when its setting is turned off or when the person left it empty.
    xml += "<b:widget-settings>\n"
           "<b:widget-setting name='showaboutme'>true</b:widget-setting>\n"
           "<b:widget-setting name='showlocation'>true</b:widget-setting>\n"
           "</b:widget-settings>\n";
    xml += "<b:includable id='main'>\n";
    // The widget starts with an empty title, so this heading writes nothing until the person gives
    // it one in the layout editor.
    xml += kWidgetTitle;
    xml += "<div class='widget-content'>\n"
           "<b:if cond='data:team'>\n"
           "<ul class='profile-team'>\n"
           "<b:loop values='data:authors' var='author'>\n"
           "<li><a class='profile-name-link' expr:href='data:author.userUrl' rel='author'>"
           "<data:author.display-name/></a></li>\n"
           "</b:loop>\n"
           "</ul>\n"
           "<b:else/>\n"
           "<b:if cond='data:authorPhoto.image'>\n"
           "<a expr:href='data:userUrl' rel='author'><img class='profile-img' "
           "expr:alt='data:displayname' expr:height='data:authorPhoto.height' "
           "expr:src='data:authorPhoto.image' expr:width='data:authorPhoto.width'/></a>\n"
           "</b:if>\n"
           "<dl class='profile-datablock'>\n"
           "<dt class='profile-data'><a class='profile-name-link' expr:href='data:userUrl' "
           "rel='author'><data:displayname/></a></dt>\n"
           "<b:if cond='data:showlocation and data:location != &quot;&quot;'>"
           "<dd class='profile-data location'><data:location/></dd></b:if>\n"
           "<b:if cond='data:showaboutme and data:aboutme != &quot;&quot;'>"
           "<dd class='profile-textblock'><data:aboutme/></dd></b:if>\n"
           "</dl>\n"
           "<a class='profile-link' expr:href='data:userUrl' rel='author'>"
           "Ver meu perfil completo</a>\n"
           "</b:if>\n"
           "</div>\n";
    xml += "</b:includable>\n";
    xml += "</b:widget>\n";
    return xml;
}

// Carries no links of its own: the list comes from what the person enters in the gadget, and until
// then the loop runs zero times and leaves an empty ul under the heading.
std::string LinkListWidget() {
    std::string xml = "<b:widget id='LinkList1' locked='false' title='Blogs Amigos' "
                      "type='LinkList' version='2' visible='true'>\n";
    xml += "<b:includable id='main'>\n";
    xml += kWidgetTitle;
    xml += "<div class='widget-content'>\n"
           "<ul>\n"
           "<b:loop values='data:links' var='link'>\n"
           "<li><a expr:href='data:link.target'><data:link.name/></a></li>\n"
           "</b:loop>\n"
           "</ul>\n"
           "</div>\n";
    xml += "</b:includable>\n";
    xml += "</b:widget>\n";
    return xml;
}

// The settings and the loop depend on each other. With FLAT and MONTHLY, data:data is a single
// level of months, which one loop can show; a hierarchical style would nest months inside years,
// and this markup doesn't descend into them.
std::string BlogArchiveWidget() {
    std::string xml = "<b:widget id='BlogArchive1' locked='false' title='Passado' "
                      "type='BlogArchive' version='2' visible='true'>\n";
    // The flat list of months the includable shows.
    xml += "<b:widget-settings>\n"
           "<b:widget-setting name='showStyle'>FLAT</b:widget-setting>\n"
           "<b:widget-setting name='frequency'>MONTHLY</b:widget-setting>\n"
           "<b:widget-setting name='monthPattern'>MMMM yyyy</b:widget-setting>\n"
           "<b:widget-setting name='chronological'>false</b:widget-setting>\n"
           "<b:widget-setting name='showPosts'>false</b:widget-setting>\n"
           "</b:widget-settings>\n";
    xml += "<b:includable id='main'>\n";
    xml += kWidgetTitle;
    // A month with three posts gives one item: its name as a link, written by the monthPattern
    // above as month and year, then "(3)" outside the link.
    xml += "<div class='widget-content'>\n"
           "<ul class='archive-list flat'>\n"
           "<b:loop values='data:data' var='interval'>\n"
           "<li class='archivedate'><a expr:href='data:interval.url'><data:interval.name/></a> "
           "<span class='post-count'>(<data:interval.post-count/>)</span></li>\n"
           "</b:loop>\n"
           "</ul>\n"
           "</div>\n";
    xml += "</b:includable>\n";
    xml += "</b:widget>\n";
    return xml;
}

} // namespace pagimar::blogger
