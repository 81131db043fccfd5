#pragma once

// Every absolute address that the program writes into pages and templates, and the
// maker's details shown in the About box. Nothing here is ever fetched by the program.
//
// The maker's own addresses all hang off kMakerHost: a distributor sets their own host
// there, in one place.

#include <string>

namespace pagimar::addresses {

// ---- The maker (placeholder host: change it here) ----
inline const std::string kMakerHost = "http://www.pagimar.example";
inline const std::string kMakerExampleBlog = "pagimar-exemplo"; // the maker's example blogs

inline const std::string MakerSiteUrl = kMakerHost;
inline const std::string MakerTemplatesSiteUrl = kMakerHost + "/templates";
inline const std::string MakerEmailAddress = "contato@pagimar.example";
inline const std::string DeveloperName = "Equipe Pagimar";
inline const std::string CreditsSiteUrl = kMakerHost;
inline const std::string CreditsLogoUrl = kMakerHost + "/imagens/tavrosi.gif";

// ---- The services' own hosts ----
inline const std::string kBligHost = "http://www.blig.ig.com.br";
inline const std::string kBloggerHost = "http://www.blogger.com";
inline const std::string kBloggerBlogsDomain = "blogspot.com";
inline const std::string kTheblogHost = "http://www.theblog.com.br";
inline const std::string kTheblogBlogsDomain = "theblog.com.br";
inline const std::string kUolBlogHost = "http://blog.uol.com.br";
inline const std::string kUolBlogsDomain = "blog.uol.com.br";
inline const std::string kWebloggerHost = "http://www.weblogger.com.br";
inline const std::string kWebloggerBlogsDomain = "weblogger.com.br";

// ---- The maker's example blogs, one on each service (friends' links) ----
inline const std::string FriendBloggerExampleUrl =
    "http://" + kMakerExampleBlog + "." + kBloggerBlogsDomain + "/";
inline const std::string FriendTheblogExampleUrl =
    "http://" + kMakerExampleBlog + "." + kTheblogBlogsDomain + "/";
inline const std::string FriendUolExampleUrl =
    "http://" + kMakerExampleBlog + "." + kUolBlogsDomain + "/";
inline const std::string FriendWebloggerExampleUrl =
    "http://" + kMakerExampleBlog + "." + kWebloggerBlogsDomain + "/";

// ---- Blig ----
inline const std::string BligFunctionsScriptUrl = kBligHost + "/js/funcoes_templates.js";

// ---- Blogger ----
inline const std::string BloggerCommentScriptUrl = kBloggerHost + "/1/6/7/xxxxxx/comment.js";
inline const std::string BloggerHomeUrl = kBloggerHost;
inline const std::string BloggerButtonImageUrl = kBloggerHost + "/bloggerbutton.gif";

// ---- Theblog (its badge is served from the maker's own picture host) ----
inline const std::string TheblogHomeUrl = kTheblogHost;
inline const std::string TheblogBadgeImageUrl = kMakerHost + "/imagens/theblog_top.gif";

// ---- UOL (comment, vote and recommendation pages share one host) ----
inline const std::string UolCommentPageUrl = kUolBlogHost + "/comment.html";
inline const std::string UolVotePageUrl = kUolBlogHost + "/webvote.html";
inline const std::string UolRecommendPageUrl = kUolBlogHost + "/recommend.html";
inline const std::string UolBlogHomeUrl = kUolBlogHost;
inline const std::string UolBlogBadgeImageUrl = kUolBlogHost + "/mdl/uolblog_t.gif";
inline const std::string UolCounterImageUrl = kUolBlogHost + "/contador.gif";

// ---- Weblogger ----
inline const std::string WebloggerHomeUrl = kWebloggerHost + "/";
inline const std::string WebloggerBadgeImageUrl = kWebloggerHost + "/img/template/wb_selo.gif";

} // namespace pagimar::addresses
