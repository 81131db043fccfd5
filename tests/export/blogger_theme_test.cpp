// The Blogger theme, read back with libxml2: the structure Blogger's theme restore takes, the
// Theme Designer variables, and the pictures embedded byte for byte.

#include "common/errors.h"
#include "export/blogger_theme.h"
#include "export_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace pagimar {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;

// Elements are matched by these namespace URIs, not by prefix, so a prefix bound to the wrong URI
// makes the lookups fail. CollectTags is the exception: it reads prefixes.
constexpr const char* kXhtml = "http://www.w3.org/1999/xhtml";
constexpr const char* kB = "http://www.google.com/2005/gml/b";
constexpr const char* kData = "http://www.google.com/2005/gml/data";
constexpr const char* kExpr = "http://www.google.com/2005/gml/expr";

// Freeing the document frees its whole tree, so each xmlNode* handed out by the helpers below is
// borrowed and valid only while the Doc lives.
struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
// Frees the parser state only; the document it produced is owned separately by Doc.
struct CtxtFree {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// libxml2 may call this several times in one parse, so messages are appended. `out` is the
// std::string registered in Parse.
void CollectError(void* out, const xmlError* error) {
    if (error != nullptr && error->message != nullptr) {
        *static_cast<std::string*>(out) += error->message;
    }
}

// A strict parse: no recovery, no network; any error fails the test.
Doc Parse(const std::string& xml) {
    // The context is kept until the end of the function because wellFormed is read from it after
    // the parse.
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        ADD_FAILURE() << "xmlNewParserCtxt failed";
        return nullptr;
    }
    std::string errors;
    // The handler is set outside the context and holds a pointer to the local string, so it must
    // be removed before this function returns.
    xmlSetStructuredErrorFunc(&errors, reinterpret_cast<xmlStructuredErrorFunc>(&CollectError));
    // XML_PARSE_HUGE lifts the parser's limit on the size of a single text, which base64 pictures
    // can exceed. XML_PARSE_NOCDATA is left out on purpose: with it, CDATA would be merged into
    // plain text nodes and SkinCss could not tell them apart.
    Doc doc(xmlCtxtReadMemory(ctxt.get(), xml.data(), static_cast<int>(xml.size()), "theme.xml",
                              "UTF-8", XML_PARSE_NONET | XML_PARSE_HUGE));
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // Without recovery a malformed text gives a null document, so callers still need
    // ASSERT_TRUE(doc) before they touch the tree.
    EXPECT_TRUE(doc && ctxt->wellFormed) << "not well-formed: " << errors;
    // Namespace errors, such as an undeclared prefix, are reported while the document still counts
    // as well-formed, so the messages are checked on their own.
    EXPECT_EQ(errors, "");
    return doc;
}

std::string Str(const xmlChar* s) {
    // Null becomes the empty string, which lets callers pass absent prefixes, contents and
    // attributes straight in.
    return s == nullptr ? std::string() : reinterpret_cast<const char*>(s);
}

// The type is tested first because only an element's name and namespace are meaningful here; an
// element without a namespace never matches.
bool Is(const xmlNode* n, const char* ns, const char* name) {
    return n->type == XML_ELEMENT_NODE && n->ns != nullptr && Str(n->ns->href) == ns &&
           Str(n->name) == name;
}

// Visits `n`, its later siblings and everything below them, in document order. To search inside
// one element pass its children; passing the element itself would also search the siblings after
// it.
void FindAll(xmlNode* n, const char* ns, const char* name, std::vector<xmlNode*>& out) {
    for (; n != nullptr; n = n->next) {
        if (Is(n, ns, name)) {
            out.push_back(n);
        }
        FindAll(n->children, ns, name, out);
    }
}

std::vector<xmlNode*> All(xmlDoc* doc, const char* ns, const char* name) {
    std::vector<xmlNode*> out;
    // Starting at the root element includes the root itself among the candidates.
    FindAll(xmlDocGetRootElement(doc), ns, name, out);
    return out;
}

// An attribute without a namespace, as Blogger writes its element attributes.
std::string Attr(xmlNode* n, const char* name) {
    // libxml2 returns an allocated copy that the caller must free, or null when the attribute is
    // missing. A missing attribute and an empty one therefore both come back as "".
    xmlChar* v = xmlGetNoNsProp(n, reinterpret_cast<const xmlChar*>(name));
    std::string s = Str(v);
    xmlFree(v);
    return s;
}
bool HasAttr(xmlNode* n, const char* name, const char* ns) {
    // Tells a missing attribute from an empty one, which the string helpers cannot.
    return xmlHasNsProp(n, reinterpret_cast<const xmlChar*>(name),
                        reinterpret_cast<const xmlChar*>(ns)) != nullptr;
}
// As Attr, but for an attribute in namespace `ns`, such as b:layoutsVersion on the root.
std::string NsAttr(xmlNode* n, const char* name, const char* ns) {
    xmlChar* v = xmlGetNsProp(n, reinterpret_cast<const xmlChar*>(name),
                              reinterpret_cast<const xmlChar*>(ns));
    std::string s = Str(v);
    xmlFree(v);
    return s;
}

// Direct children only; the text nodes made by indentation and any comments are skipped, so sizes
// and indexes count elements alone.
std::vector<xmlNode*> ChildElements(xmlNode* n) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = n->children; c != nullptr; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) {
            out.push_back(c);
        }
    }
    return out;
}

// The skin's text, required to be one CDATA section (blank text around it allowed).
std::string SkinCss(xmlNode* skin) {
    std::string css;
    int sections = 0;
    for (xmlNode* c = skin->children; c != nullptr; c = c->next) {
        if (c->type == XML_CDATA_SECTION_NODE) {
            ++sections;
            css += Str(c->content);
        } else {
            // A node that is neither CDATA nor text, such as a comment or an element, is turned
            // into "?" so that the blank check below rejects it.
            const std::string text = c->type == XML_TEXT_NODE ? Str(c->content) : "?";
            EXPECT_EQ(text.find_first_not_of(" \n"), std::string::npos)
                << "the skin holds something besides its CDATA: " << text;
        }
    }
    // The count matters because a stylesheet split over two sections would still join into the
    // right text above.
    EXPECT_EQ(sections, 1);
    return css;
}

// Decodes with coreutils' base64, an oracle independent of the writer.
std::string Base64Decode(const fs::path& work, const std::string& text) {
    // The text goes through a file because an encoded picture can be longer than a command line
    // may be. Both files are overwritten by each call, so the result is read back before the next
    // one.
    test::WriteFileBytes(work / "b64.txt", text);
    const std::string cmd =
        "base64 -d '" + (work / "b64.txt").string() + "' > '" + (work / "b64.bin").string() + "'";
    // base64 exits with a non-zero status on invalid input, so a broken encoding fails here and
    // not only in the byte comparison.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ReadFileBytes(work / "b64.bin");
}

class BloggerTheme : public test::ExportFixture {
protected:
    // `dir` belongs to the base fixture and is constructed before this member is initialised.
    fs::path xmlFile = dir / "tema.xml";

    // Returns the bytes as written to disk, so the tests check the file and not an intermediate
    // string. Each call writes to the same path.
    std::string Export(const PageModel& m) {
        ExportBloggerTheme(m, xmlFile);
        return ReadFileBytes(xmlFile);
    }
};

TEST_F(BloggerTheme, LayoutsThemeStructure) {
    const std::string xml = Export(Model());
    Doc doc = Parse(xml);
    ASSERT_TRUE(doc);
    xmlNode* html = xmlDocGetRootElement(doc.get());
    ASSERT_TRUE(Is(html, kXhtml, "html"));

    // The default namespace has a null prefix, which Str turns into the key "". A prefix that was
    // not declared reads as an empty URI below and fails its comparison.
    std::map<std::string, std::string> declared;
    for (xmlNs* ns = html->nsDef; ns != nullptr; ns = ns->next) {
        declared[Str(ns->prefix)] = Str(ns->href);
    }
    EXPECT_EQ(declared[""], kXhtml);
    EXPECT_EQ(declared["b"], kB);
    EXPECT_EQ(declared["data"], kData);
    EXPECT_EQ(declared["expr"], kExpr);

    EXPECT_EQ(NsAttr(html, "layoutsVersion", kB), "3");
    EXPECT_EQ(NsAttr(html, "defaultwidgetversion", kB), "2");
    EXPECT_FALSE(HasAttr(html, "version", kB)) << "b:version='2' is the older format";

    const auto skins = All(doc.get(), kB, "skin");
    // Fatal, because the lines below index the vector.
    ASSERT_EQ(skins.size(), 1u);
    EXPECT_TRUE(Is(skins[0]->parent, kXhtml, "head"));
    EXPECT_NE(SkinCss(skins[0]).find(".pagimar-posts {"), std::string::npos);

    const auto titles = All(doc.get(), kXhtml, "title");
    ASSERT_EQ(titles.size(), 1u);
    const auto titleParts = ChildElements(titles[0]);
    ASSERT_EQ(titleParts.size(), 1u);
    EXPECT_TRUE(Is(titleParts[0], kData, "blog.pageTitle"));

    // One set serves widgets and sections alike: the section loop below adds to it, so a section
    // sharing an id with a widget is caught too.
    std::set<std::string> ids;
    for (xmlNode* w : All(doc.get(), kB, "widget")) {
        EXPECT_EQ(Attr(w, "version"), "2") << Attr(w, "id");
        EXPECT_TRUE(ids.insert(Attr(w, "id")).second) << "two widgets " << Attr(w, "id");
        EXPECT_TRUE(Is(w->parent, kB, "section")) << "widgets live in sections";
    }

    // Keyed by class, so two sections of the same class fail on the second emplace.
    std::map<std::string, xmlNode*> sections;
    for (xmlNode* s : All(doc.get(), kB, "section")) {
        EXPECT_TRUE(sections.emplace(Attr(s, "class"), s).second);
        EXPECT_TRUE(ids.insert(Attr(s, "id")).second) << "id used twice: " << Attr(s, "id");
    }
    // These must stop the test: operator[] on a missing class would insert a null node, and
    // ChildElements would dereference it.
    ASSERT_TRUE(sections.count("pagimar-posts"));
    ASSERT_TRUE(sections.count("pagimar-perfil"));

    const auto posts = ChildElements(sections["pagimar-posts"]);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(Attr(posts[0], "type"), "Blog");
    EXPECT_EQ(Attr(posts[0], "id"), "Blog1");
    EXPECT_EQ(Attr(sections["pagimar-posts"], "name"), "Posts");

    xmlNode* profile = sections["pagimar-perfil"];
    EXPECT_EQ(Attr(profile, "showaddelement"), "yes") << "room for gadgets";
    EXPECT_EQ(Attr(profile, "name"), "Perfil");
    const auto gadgets = ChildElements(profile);
    ASSERT_FALSE(gadgets.empty());
    EXPECT_EQ(Attr(gadgets[0], "type"), "Profile");

    // The leading comment, before the document element, tells how to restore and how to
    // swap the embedded pictures.
    xmlNode* first = doc->children;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->type, XML_COMMENT_NODE);
    const std::string comment = Str(first->content);
    // The second and third names are the pictures a user may swap, and "url(data:" is the text to
    // look for in the skin.
    for (const char* part : {"Restaurar", "1image.jpg", "1image_fnd.jpg", "url(data:"}) {
        EXPECT_NE(comment.find(part), std::string::npos) << part;
    }
}

// Every element and data tag below `n`, as "prefix:name" ("b:loop", "data:post.title", "div").
void CollectTags(xmlNode* n, std::set<std::string>& out) {
    // Like FindAll, this covers the later siblings of `n` too, so callers pass an element's
    // children to stay inside it.
    for (; n != nullptr; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            // The key uses the prefix as written. That is enough here because
            // LayoutsThemeStructure checks which URI each prefix stands for.
            const std::string prefix = n->ns != nullptr && n->ns->prefix != nullptr
                                           ? Str(n->ns->prefix) + ":"
                                           : std::string();
            out.insert(prefix + Str(n->name));
        }
        CollectTags(n->children, out);
    }
}

// Every value of an attribute named `name` (any namespace) below `n`.
void CollectAttributes(xmlNode* n, const char* name, std::vector<std::string>& out) {
    for (; n != nullptr; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            for (xmlAttr* a = n->properties; a != nullptr; a = a->next) {
                // The namespace is ignored, so expr:href is found under "href". An attribute with
                // an empty value has no child node and is skipped.
                if (Str(a->name) == name && a->children != nullptr) {
                    out.push_back(Str(a->children->content));
                }
            }
        }
        CollectAttributes(n->children, name, out);
    }
}

// Blogger fills in the markup of a widget that has none, and an includable it names but the
// theme lacks: every widget carries its own main includable, and names no other, so the page
// shows what the theme says.
TEST_F(BloggerTheme, EveryWidgetCarriesItsOwnMarkup) {
    Doc doc = Parse(Export(Model()));
    ASSERT_TRUE(doc);
    // What each widget's markup must show, by the widget's data tags and expressions.
    const std::map<std::string, std::vector<std::string>> needs = {
        {"Blog1",
         {"b:loop values=data:posts", "data:post.title", "data:post.body", "data:post.date",
          "expr:href=data:post.url", "b:loop values=data:post.comments", "data:comment.body",
          "data:comment.author", "expr:href=data:post.addCommentUrl", "expr:href=data:newerPageUrl",
          "expr:href=data:olderPageUrl"}},
        {"Profile1",
         {"data:title", "data:displayname", "data:aboutme", "expr:href=data:userUrl",
          "expr:src=data:authorPhoto.image", "b:loop values=data:authors"}},
        {"LinkList1",
         {"data:title", "b:loop values=data:links", "expr:href=data:link.target",
          "data:link.name"}},
        {"BlogArchive1",
         {"data:title", "b:loop values=data:data", "expr:href=data:interval.url",
          "data:interval.name"}},
    };
    std::set<std::string> seen;
    for (xmlNode* widget : All(doc.get(), kB, "widget")) {
        const std::string id = Attr(widget, "id");
        SCOPED_TRACE(id);
        seen.insert(id);
        std::vector<xmlNode*> includables;
        // Collected in full before the includes are checked, so a b:include may name an includable
        // that comes later in the widget.
        std::set<std::string> names;
        for (xmlNode* child : ChildElements(widget)) {
            if (Is(child, kB, "includable")) {
                includables.push_back(child);
                EXPECT_TRUE(names.insert(Attr(child, "id")).second)
                    << "twice: " << Attr(child, "id");
            } else {
                EXPECT_TRUE(Is(child, kB, "widget-settings")) << Str(child->name);
            }
        }
        // Fatal for the whole test, not just this widget: the remaining widgets are not looked at.
        ASSERT_EQ(names.count("main"), 1u) << "no b:includable id='main'";
        std::vector<xmlNode*> includes;
        // The search starts at the widget's children, so each b:include is held against the
        // includables of its own widget and not those of a neighbour.
        FindAll(widget->children, kB, "include", includes);
        for (xmlNode* include : includes) {
            EXPECT_EQ(names.count(Attr(include, "name")), 1u)
                << "names an includable the theme lacks: " << Attr(include, "name");
        }

        // The markup the widget shows: its tags, and its loops and addresses with their data.
        std::set<std::string> shown;
        // The results of all includables go into one set, so a need is met whichever of them holds
        // it.
        for (xmlNode* includable : includables) {
            CollectTags(includable->children, shown);
            std::vector<xmlNode*> loops;
            FindAll(includable->children, kB, "loop", loops);
            for (xmlNode* loop : loops) {
                // Loops and addresses are stored in the same spelling as `needs`: a b:loop with
                // values='data:posts' becomes "b:loop values=data:posts".
                shown.insert("b:loop values=" + Attr(loop, "values"));
            }
            for (const char* attribute : {"href", "src"}) {
                std::vector<std::string> values;
                CollectAttributes(includable->children, attribute, values);
                for (const std::string& v : values) {
                    shown.insert(std::string("expr:") + attribute + "=" + v);
                }
            }
        }
        // Guards needs.at(id), which would throw for an unknown widget.
        ASSERT_EQ(needs.count(id), 1u) << "a widget the test does not know";
        for (const std::string& need : needs.at(id)) {
            EXPECT_EQ(shown.count(need), 1u) << "does not show " << need;
        }
        // Conditions and loops read data the widget has: every expression names data:.
        std::vector<std::string> conditions;
        CollectAttributes(widget->children, "cond", conditions);
        for (const std::string& cond : conditions) {
            EXPECT_NE(cond.find("data:"), std::string::npos) << cond;
        }
    }
    // The loop only checks widgets it meets; this comparison is what notices one that is missing.
    EXPECT_EQ(seen, (std::set<std::string>{"Blog1", "Profile1", "LinkList1", "BlogArchive1"}));

    // The archive's settings ask for the flat list of months its markup shows.
    for (xmlNode* widget : All(doc.get(), kB, "widget")) {
        if (Attr(widget, "id") != "BlogArchive1") {
            continue;
        }
        std::map<std::string, std::string> archive;
        std::vector<xmlNode*> found;
        FindAll(widget->children, kB, "widget-setting", found);
        for (xmlNode* setting : found) {
            // An allocated copy of all text below the setting, freed once it is in the map.
            xmlChar* text = xmlNodeGetContent(setting);
            archive[Attr(setting, "name")] = Str(text);
            xmlFree(text);
        }
        EXPECT_EQ(archive["showStyle"], "FLAT");
        EXPECT_EQ(archive["frequency"], "MONTHLY");
    }
}

TEST_F(BloggerTheme, EveryVariableUsedIsDeclaredWithTheDesignsValue) {
    // The values are set before Model() builds what is exported. Every colour differs from the
    // others, so a variable fed from the wrong field shows up in the `design` comparison.
    settings.TextSize = 14;
    settings.Opaco = 65;
    style.BlockHex = "#0A0B0C";
    style.TextFont = "sistema";
    style.LinkHex = "#112233";
    style.VisitedHex = "#445566";
    style.HoverHex = "#778899";
    style.TextHex = "#AABBCC";
    style.BackgroundHex = "#DDEEFF";
    style.ScrollbarHex = "#010203";
    style.BorderHex = "#040506";
    const std::string xml = Export(Model());
    Doc doc = Parse(xml);
    ASSERT_TRUE(doc);
    const auto skins = All(doc.get(), kB, "skin");
    ASSERT_EQ(skins.size(), 1u);
    const std::string css = SkinCss(skins[0]);

    std::map<std::string, std::pair<std::string, std::string>> vars; // name: type, value
    // The attributes must stand in exactly this order and be non-empty. A declaration of another
    // shape does not match, stays out of `vars`, and its uses are then reported as undeclared.
    const std::regex declaration(
        R"re(<Variable name="([^"]+)" description="[^"]+" type="([^"]+)" default="([^"]+)" value="([^"]+)"/>)re");
    for (std::sregex_iterator it(css.begin(), css.end(), declaration), end; it != end; ++it) {
        const auto& m = *it;
        EXPECT_TRUE(vars.emplace(m[1], std::make_pair(m[2], m[4])).second) << "twice: " << m[1];
        // Default and value must agree, so resetting a variable to its default gives the same
        // design.
        EXPECT_EQ(m[3], m[4]) << m[1];
        if (m[2] == "color") {
            // rgba() for what lets the picture through, as Blogger's colour variables take it.
            EXPECT_TRUE(std::regex_match(m[4].str(),
                                         std::regex(R"(#[0-9A-F]{6}|rgba\((\d{1,3},){3}0\.\d+\))")))
                << m[4];
        } else {
            EXPECT_EQ(m[2], "font") << m[1];
        }
    }
    ASSERT_FALSE(vars.empty());

    std::set<std::string> used;
    // Matches $(name) and captures the name, so $(link.color) yields "link.color".
    const std::regex use(R"(\$\(([^)]*)\))");
    for (std::sregex_iterator it(css.begin(), css.end(), use), end; it != end; ++it) {
        used.insert((*it)[1]);
        EXPECT_TRUE(vars.count((*it)[1])) << "used but not declared: " << (*it)[1];
    }
    // The reverse check: together with the loop above it makes the declared and the used names the
    // same set.
    for (const auto& [name, typeValue] : vars) {
        EXPECT_TRUE(used.count(name)) << "declared but never used: " << name;
    }

    // No colour or font is written literally past the declarations.
    const std::string rules = css.substr(css.find("*/"));
    // `rules` starts at the first comment end, which closes the declarations. "rgba" covers the
    // translucent block colours and "Segoe" the font stack, where the colour codes alone would
    // miss them.
    for (const char* literal : {"#112233", "#445566", "#778899", "#AABBCC", "#DDEEFF", "#010203",
                                "#040506", "rgba", "Segoe", "opacity"}) {
        EXPECT_EQ(rules.find(literal), std::string::npos) << literal;
    }

    const std::string kSystemStack = "system-ui, -apple-system, 'Segoe UI', Roboto, "
                                     "'Helvetica Neue', Arial, sans-serif";
    const std::map<std::string, std::string> design = {
        {"link.color", "#112233"},
        {"link.visited.color", "#445566"},
        {"link.hover.color", "#778899"},
        {"body.text.color", "#AABBCC"},
        {"body.background.color", "#DDEEFF"},
        {"scrollbar.color", "#010203"},
        {"posts.border.color", "#040506"},
        {"perfil.border.color", "#040506"},
        // The blocks' backgrounds and tracks at 65%; their text and borders opaque.
        {"posts.background.color", "rgba(10,11,12,0.65)"},
        {"perfil.background.color", "rgba(10,11,12,0.65)"},
        {"posts.scrollbar.track.color", "rgba(10,11,12,0.65)"},
        {"perfil.scrollbar.track.color", "rgba(10,11,12,0.65)"},
        // The chosen stack for every text, its names in single quotes: the declaration's own
        // quotes stay unbroken.
        {"body.font", "normal normal 14px " + kSystemStack},
        {"link.font", "normal normal 14px " + kSystemStack},
        {"heading.font", "normal bold 18px " + kSystemStack},
    };
    for (const auto& [name, value] : design) {
        // Fatal, so that a missing variable is named here and not silently added by the operator[]
        // below.
        ASSERT_TRUE(vars.count(name)) << name;
        EXPECT_EQ(vars[name].second, value) << name;
    }
}

TEST_F(BloggerTheme, PicturesEmbeddedByteForByte) {
    for (bool comfundo : {true, false}) {
        SCOPED_TRACE(comfundo ? "with strip" : "without strip");
        settings.comfundo = comfundo;
        const PageModel m = Model(640, 360);
        Doc doc = Parse(Export(m));
        ASSERT_TRUE(doc);
        const std::string css = SkinCss(All(doc.get(), kB, "skin").at(0));

        std::map<std::string, std::string> embedded;
        // The comment in front of each data URL carries the picture's file name; the first group
        // takes that name and the second its base64 text.
        const std::regex data(
            R"(/\* (1image(?:_fnd)?\.jpg) \*/ url\(data:image/jpeg;base64,([A-Za-z0-9+/=]+)\))");
        for (std::sregex_iterator it(css.begin(), css.end(), data), end; it != end; ++it) {
            // The same picture embedded twice would fail here, since the name is already in the
            // map.
            EXPECT_TRUE(embedded.emplace((*it)[1], (*it)[2]).second) << (*it)[1];
        }
        ASSERT_TRUE(embedded.count("1image.jpg"));
        EXPECT_EQ(Base64Decode(dir.path(), embedded["1image.jpg"]),
                  ReadFileBytes(layoutFolder / "images/1image.jpg"));
        if (comfundo) {
            ASSERT_TRUE(embedded.count("1image_fnd.jpg"));
            EXPECT_EQ(Base64Decode(dir.path(), embedded["1image_fnd.jpg"]),
                      ReadFileBytes(layoutFolder / "images/1image_fnd.jpg"));
        } else {
            EXPECT_EQ(embedded.count("1image_fnd.jpg"), 0u);
            // Only the skin is searched. The comment at the head of the document may still mention
            // the strip's name.
            EXPECT_EQ(css.find("1image_fnd"), std::string::npos);
        }
        // The width of 640 less one: the phone rules stop just below the design's own width.
        EXPECT_NE(css.find("@media (max-width: 639px)"), std::string::npos);
        // Percentage padding is measured against the width, so 360 / 640 = 56.25% keeps the
        // picture's proportions as it shrinks.
        EXPECT_NE(css.find("padding-top: 56.25%"), std::string::npos)
            << "the title keeps 640:360 on a phone";
    }
}

TEST_F(BloggerTheme, UserTextsStayWellFormed) {
    // Holds the characters that need escaping in an attribute, both kinds of quotes, and a letter
    // outside ASCII.
    settings.PostsName = "Posts & <Notas> \"já\" d'ele";
    settings.PerfilName = "";
    // These sequences would end a CDATA section or a comment early if copied as they are. Nothing
    // below reads this title back; the strict parse is its check.
    settings.titulopag = "]]> --> <!-- &";
    Doc doc = Parse(Export(Model()));
    ASSERT_TRUE(doc);
    std::map<std::string, std::string> names;
    for (xmlNode* s : All(doc.get(), kB, "section")) {
        // The parser has already resolved the escapes, so the value is compared with the text as
        // the user typed it.
        names[Attr(s, "class")] = Attr(s, "name");
    }
    EXPECT_EQ(names["pagimar-posts"], "Posts & <Notas> \"já\" d'ele");
    EXPECT_EQ(names["pagimar-perfil"], "Perfil") << "an empty title gets the block's own name";
}

TEST_F(BloggerTheme, Failures) {
    // A try block in place of EXPECT_THROW, because the error's action is examined as well. An
    // exception of another type leaves the test body and fails it.
    try {
        ExportBloggerTheme(Model(), dir / "no-such-folder" / "tema.xml");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), FileAction::kWrite);
    }

    // A theme that cannot replace what stands at its name leaves that as it was.
    fs::create_directories(dir / "blocked" / "inside");
    // The target is a directory with something in it, which a file cannot replace.
    EXPECT_THROW(ExportBloggerTheme(Model(), dir / "blocked"), FileError);
    EXPECT_TRUE(fs::is_directory(dir / "blocked" / "inside"));
}

} // namespace
} // namespace pagimar
