/*
 * Turns HTML and XML text into MarkupNode trees and answers questions about them. Each parser has
 * a recursive converter, FromGumbo or FromXml, that copies names, values and texts into
 * std::string, so the finished tree holds none of the parser's memory and the parser's document
 * can be freed before ParseHtml5 or ParseXml returns. Error reports travel beside the tree in
 * ParsedMarkup, and a failed parse leaves the root an empty document. Find, TextContent and
 * AddSkeleton walk the finished tree depth first, a node before its children, whichever parser
 * built it.
 */
#include "markup_tree.h"

#include <cctype>
#include <gumbo.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <memory>

namespace pagimar::test {

namespace {

// ---- gumbo ----

std::string ElementName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        return gumbo_normalized_tagname(element.tag);
    }
    // An element gumbo has no constant for ("picture"): its name as the source wrote it.
    GumboStringPiece original = element.original_tag;
    // Gumbo narrows the piece in place to drop the tag's brackets, so it is given a copy and the
    // element keeps its own. The loop then stops at the first space, "/" or ">": "<Picture
    // class=x>" gives "picture".
    gumbo_tag_from_original_text(&original);
    std::string name;
    for (std::size_t i = 0; i < original.length; ++i) {
        const char c = original.data[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '>') {
            break;
        }
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

MarkupNode FromGumbo(const GumboNode& node) {
    MarkupNode out;
    switch (node.type) {
    case GUMBO_NODE_DOCUMENT:
        out.kind = MarkupNode::Kind::kDocument;
        for (unsigned i = 0; i < node.v.document.children.length; ++i) {
            out.children.push_back(
                FromGumbo(*static_cast<const GumboNode*>(node.v.document.children.data[i])));
        }
        break;
    case GUMBO_NODE_ELEMENT:
    // A template node keeps its data in v.element as well, so its contents become ordinary
    // children here.
    case GUMBO_NODE_TEMPLATE: {
        const GumboElement& element = node.v.element;
        out.kind = MarkupNode::Kind::kElement;
        out.name = ElementName(element);
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            out.attributes.emplace_back(attribute->name, attribute->value);
        }
        for (unsigned i = 0; i < element.children.length; ++i) {
            out.children.push_back(
                FromGumbo(*static_cast<const GumboNode*>(element.children.data[i])));
        }
        break;
    }
    case GUMBO_NODE_TEXT:
    // Whitespace between tags counts as text, so even indentation shows up as a text node in the
    // tree.
    case GUMBO_NODE_WHITESPACE:
        out.kind = MarkupNode::Kind::kText;
        out.text = node.v.text.text;
        break;
    case GUMBO_NODE_CDATA:
        out.kind = MarkupNode::Kind::kCData;
        out.text = node.v.text.text;
        break;
    case GUMBO_NODE_COMMENT:
        out.kind = MarkupNode::Kind::kComment;
        out.text = node.v.text.text;
        break;
    }
    return out;
}

// ---- libxml2 ----

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

std::string FromXmlChar(const xmlChar* text) {
    // std::string must not be built from a null pointer; a null becomes the empty string.
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

std::string QualifiedName(const xmlChar* name, const xmlNs* ns) {
    std::string qualified;
    // A default namespace has no prefix and adds nothing, so its elements keep their bare names,
    // while prefix "b" and name "section" give "b:section".
    if (ns != nullptr && ns->prefix != nullptr) {
        qualified = FromXmlChar(ns->prefix) + ":";
    }
    return qualified + FromXmlChar(name);
}

MarkupNode FromXml(const xmlNode* node) {
    MarkupNode out;
    switch (node->type) {
    case XML_ELEMENT_NODE:
        out.kind = MarkupNode::Kind::kElement;
        out.name = QualifiedName(node->name, node->ns);
        // Namespace declarations are kept by libxml2 in nsDef, not in this list, so xmlns does not
        // appear among the attributes.
        for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
            // The 1 asks for entity references to be replaced by their text. The returned string
            // belongs to the caller, so it is copied into the tree before xmlFree; a null value
            // becomes "".
            xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
            out.attributes.emplace_back(QualifiedName(a->name, a->ns), FromXmlChar(value));
            xmlFree(value);
        }
        break;
    case XML_TEXT_NODE:
        out.kind = MarkupNode::Kind::kText;
        out.text = FromXmlChar(node->content);
        break;
    case XML_CDATA_SECTION_NODE:
        out.kind = MarkupNode::Kind::kCData;
        out.text = FromXmlChar(node->content);
        break;
    case XML_COMMENT_NODE:
        out.kind = MarkupNode::Kind::kComment;
        out.text = FromXmlChar(node->content);
        break;
    default:
        // Processing instructions, entity references and the doctype end up here, with their name
        // alone.
        out.kind = MarkupNode::Kind::kOther;
        out.name = FromXmlChar(node->name);
        break;
    }
    // Only elements are descended into. An entity reference's child pointer leads to the entity's
    // declaration, not to content that stands at this place, and following it would bring the
    // declaration into the tree.
    if (node->type == XML_ELEMENT_NODE) {
        for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
            out.children.push_back(FromXml(child));
        }
    }
    return out;
}

// libxml2 2.9 hands the error over as a plain pointer.
void CollectXmlError(void* context, xmlErrorPtr error) {
    auto* errors = static_cast<std::vector<std::string>*>(context);
    std::string message = error->message != nullptr ? error->message : "(no message)";
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    errors->push_back("line " + std::to_string(error->line) + ": " + message);
}

// ---- shape ----

void AddSkeleton(const MarkupNode& node, const PersonalAttribute& personal, int depth,
                 std::vector<std::string>& lines) {
    // One space a level. The document adds no line of its own but still counts as a level, so the
    // topmost elements start with one space.
    const std::string indent(static_cast<std::size_t>(depth), ' ');
    switch (node.kind) {
    case MarkupNode::Kind::kDocument:
        break;
    case MarkupNode::Kind::kElement: {
        std::string line = indent + "<" + node.name;
        for (const auto& [name, value] : node.attributes) {
            // The mark stands without quotes, so it can't be mistaken for a real value, which is
            // written in quotes even when it is "(texto)" itself.
            line += " " + name + (personal(node, name) ? "=(texto)" : "=\"" + value + "\"");
        }
        lines.push_back(line + ">");
        break;
    }
    case MarkupNode::Kind::kText:
        // The indent is part of the comparison, so only neighbouring texts of one parent merge. In
        // "<p><b>x</b>y</p>" the mark for "y" follows the deeper mark for "x" and still gets its
        // own line.
        if (lines.empty() || lines.back() != indent + "#texto") {
            lines.push_back(indent + "#texto");
        }
        return;
    case MarkupNode::Kind::kComment:
        lines.push_back(indent + "<!--" + node.text + "-->");
        break;
    case MarkupNode::Kind::kCData:
        lines.push_back(indent + "<![CDATA[" + node.text + "]]>");
        break;
    case MarkupNode::Kind::kOther:
        lines.push_back(indent + "#" + node.name);
        break;
    }
    for (const MarkupNode& child : node.children) {
        AddSkeleton(child, personal, depth + 1, lines);
    }
}

void Find(const MarkupNode& node, const std::function<bool(const MarkupNode&)>& match,
          std::vector<const MarkupNode*>& found) {
    if (node.kind == MarkupNode::Kind::kElement && match(node)) {
        // The pointers lead into the caller's tree: they hold only while that tree lives and its
        // children vectors stay unchanged. The starting node is tested too, if it is an element.
        found.push_back(&node);
    }
    for (const MarkupNode& child : node.children) {
        Find(child, match, found);
    }
}

} // namespace

std::string MarkupNode::Attribute(std::string_view attribute, std::string_view missing) const {
    // Names are compared exactly, case included, and the first match wins.
    for (const auto& [key, value] : attributes) {
        if (key == attribute) {
            return value;
        }
    }
    return std::string(missing);
}

bool MarkupNode::HasAttribute(std::string_view attribute) const {
    for (const auto& [key, value] : attributes) {
        if (key == attribute) {
            return true;
        }
    }
    return false;
}

std::string MarkupNode::TextContent() const {
    // Comments add nothing, text and CDATA do: "<p>a<b>b</b>c</p>" gives "abc".
    std::string all = kind == Kind::kText || kind == Kind::kCData ? text : std::string();
    for (const MarkupNode& child : children) {
        all += child.TextContent();
    }
    return all;
}

ParsedMarkup ParseHtml5(std::string_view html) {
    ParsedMarkup parsed;
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    if (output == nullptr) {
        parsed.errors.push_back("gumbo returned no document");
        return parsed;
    }
    parsed.root = FromGumbo(*output->document);
    // Gumbo keeps what each error was to itself; their number is what can be compared.
    for (unsigned i = 0; i < output->errors.length; ++i) {
        parsed.errors.push_back("HTML5 parse error " + std::to_string(i + 1));
    }
    // The options carry the allocator, so the output must be freed with the same ones it was
    // parsed with, and only after FromGumbo has copied the tree.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return parsed;
}

ParsedMarkup ParseXml(std::string_view xml) {
    ParsedMarkup parsed;
    // libxml2 keeps this handler beyond the call, along with the address of parsed.errors. It has
    // to be in place before the parse and cleared before the function returns, or a later libxml2
    // error would be written through a stale pointer.
    xmlSetStructuredErrorFunc(&parsed.errors, CollectXmlError);
    const std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(
        xml.data(), static_cast<int>(xml.size()), "theme.xml", "UTF-8", XML_PARSE_NONET));
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // No recovery option is passed, so XML that is not well formed yields no document. The errors
    // then hold libxml2's own reports first and this line last.
    if (!doc) {
        parsed.errors.push_back("libxml2 built no document");
        return parsed;
    }
    // Walks all top-level nodes, so comments beside the root element are kept; parsed.root stays
    // the kDocument it starts as.
    for (const xmlNode* child = doc->children; child != nullptr; child = child->next) {
        parsed.root.children.push_back(FromXml(child));
    }
    return parsed;
}

std::vector<const MarkupNode*> FindElements(const MarkupNode& root,
                                            const std::function<bool(const MarkupNode&)>& match) {
    std::vector<const MarkupNode*> found;
    Find(root, match, found);
    return found;
}

bool HasClass(const MarkupNode& element, std::string_view name) {
    // The spaces around both sides make the search match whole words: "btn" is found in "btn big"
    // but not in "btn-large".
    const std::string classes = " " + element.Attribute("class", "") + " ";
    return classes.find(" " + std::string(name) + " ") != std::string::npos;
}

std::vector<std::string> Skeleton(const MarkupNode& root, const PersonalAttribute& personal) {
    std::vector<std::string> lines;
    AddSkeleton(root, personal, 0, lines);
    return lines;
}

} // namespace pagimar::test
