#pragma once

// Exported pages and themes read back by real parsers (gumbo's HTML5 parser, libxml2's XML
// parser) into one small tree, so that the checks can compare a page made from hostile texts
// with the same page made from plain ones.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pagimar::test {

struct MarkupNode {
    enum class Kind { kDocument, kElement, kText, kComment, kCData, kOther };
    Kind kind = Kind::kDocument;
    std::string name; // an element's, as written ("b:section", "img"), lower case in HTML
    std::vector<std::pair<std::string, std::string>> attributes; // decoded values, in order
    std::string text; // a text's, a comment's or a CDATA section's content, decoded
    std::vector<MarkupNode> children;

    // The attribute's value; `missing` when there is none.
    std::string Attribute(std::string_view attribute, std::string_view missing = "(none)") const;
    bool HasAttribute(std::string_view attribute) const;
    // Every text below the node, joined.
    std::string TextContent() const;
};

struct ParsedMarkup {
    MarkupNode root;
    std::vector<std::string> errors; // the parser's own reports, one line each
};

// An HTML5 document through gumbo, as a browser builds it.
ParsedMarkup ParseHtml5(std::string_view html);

// An XML document through libxml2, without the network and without entities of its own; every
// error and warning (namespaces included) is reported.
ParsedMarkup ParseXml(std::string_view xml);

// Every element for which `match` holds, in document order.
std::vector<const MarkupNode*> FindElements(const MarkupNode& root,
                                            const std::function<bool(const MarkupNode&)>& match);

// Whether the element's class attribute holds `name` as one of its words.
bool HasClass(const MarkupNode& element, std::string_view name);

// The document's shape, one line a node: elements with every attribute and its value, comments
// and CDATA sections with their content, texts as a mark only (adjacent ones as one). The
// values of the attributes for which `personal` holds are left out: there the person's texts
// stand.
using PersonalAttribute = std::function<bool(const MarkupNode& element, std::string_view name)>;
std::vector<std::string> Skeleton(const MarkupNode& root, const PersonalAttribute& personal);

} // namespace pagimar::test
