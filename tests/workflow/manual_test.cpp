// The manual the window shows (share/manual.htm): read as the text it declares, with a table of
// contents that lists every section in order and links that all lead somewhere.
#include "common/utf8.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace pagimar {
namespace {

// A stretch of the manual's HTML as it reads: tags dropped, white space collapsed.
std::string Words(const std::string& html) {
    const std::string text = std::regex_replace(html, std::regex("<[^>]*>"), "");
    std::string words = std::regex_replace(text, std::regex("\\s+"), " ");
    if (!words.empty() && words.front() == ' ') {
        words.erase(0, 1);
    }
    if (!words.empty() && words.back() == ' ') {
        words.pop_back();
    }
    return words;
}

struct Heading {
    int level;
    std::string id; // empty when it has none
    std::string text;
};

struct Link {
    std::string target; // the id after '#'
    std::string text;
};

class ManualTest : public ::testing::Test {
protected:
    void SetUp() override {
        html =
            test::ReadFileBytes(std::filesystem::path(PAGIMAR_SOURCE_DIR) / "share" / "manual.htm");
        ASSERT_FALSE(html.empty());
        const std::size_t navStart = html.find("<nav>");
        const std::size_t navEnd = html.find("</nav>");
        ASSERT_NE(navStart, std::string::npos);
        ASSERT_NE(navEnd, std::string::npos);
        nav = html.substr(navStart, navEnd - navStart);
        body = html.substr(navEnd);
    }

    // The section headings after the table of contents, in order.
    std::vector<Heading> Headings() const {
        std::vector<Heading> headings;
        const std::regex heading(R"re(<h([23])(?: id="([^"]*)")?>([\s\S]*?)</h\1>)re");
        for (std::sregex_iterator it(body.begin(), body.end(), heading), end; it != end; ++it) {
            headings.push_back({std::stoi((*it)[1]), (*it)[2], Words((*it)[3])});
        }
        return headings;
    }

    static std::vector<Link> Links(const std::string& html) {
        std::vector<Link> links;
        const std::regex link(R"re(<a href="#([^"]*)">([\s\S]*?)</a>)re");
        for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
            links.push_back({(*it)[1], Words((*it)[2])});
        }
        return links;
    }

    std::string html;
    std::string nav;
    std::string body;
};

TEST_F(ManualTest, IsUtf8AndDeclaresIt) {
    // Without the declaration the view reads the file as windows-1252 and every accent
    // comes out as two wrong letters.
    const std::size_t head = html.find("</head>");
    const std::size_t charset = html.find("<meta charset=\"utf-8\">");
    ASSERT_NE(charset, std::string::npos);
    EXPECT_LT(charset, head);
    const std::u32string text = DecodeUtf8(html);
    EXPECT_EQ(text.find(kReplacementCharacter), std::u32string::npos);
}

TEST_F(ManualTest, TableOfContentsListsEverySectionInOrder) {
    const std::vector<Heading> headings = Headings();
    ASSERT_FALSE(headings.empty());
    std::vector<std::string> headingIds;
    std::vector<std::string> headingTexts;
    int section = 0;
    for (const Heading& heading : headings) {
        if (heading.level == 2) {
            // Every section has an anchor and the next number.
            ++section;
            EXPECT_FALSE(heading.id.empty()) << heading.text;
            const std::string number = std::to_string(section) + ". ";
            EXPECT_EQ(heading.text.rfind(number, 0), 0u)
                << "section " << section << " is numbered: " << heading.text;
        }
        if (!heading.id.empty()) {
            headingIds.push_back(heading.id);
            // The contents list a section's title without its number.
            const std::size_t dot =
                heading.level == 2 ? heading.text.find(". ") : std::string::npos;
            headingTexts.push_back(dot == std::string::npos ? heading.text
                                                            : heading.text.substr(dot + 2));
        }
    }

    std::vector<std::string> listedIds;
    std::vector<std::string> listedTexts;
    for (const Link& link : Links(nav)) {
        listedIds.push_back(link.target);
        listedTexts.push_back(link.text);
    }
    EXPECT_EQ(listedIds, headingIds);
    EXPECT_EQ(listedTexts, headingTexts);
}

TEST_F(ManualTest, EveryLinkWithinThePageLeadsToItsSection) {
    std::map<std::string, int> ids;
    const std::regex idAttribute(R"re(\sid="([^"]*)")re");
    for (std::sregex_iterator it(html.begin(), html.end(), idAttribute), end; it != end; ++it) {
        ++ids[(*it)[1]];
    }
    for (const auto& [id, count] : ids) {
        EXPECT_EQ(count, 1) << "id \"" << id << "\" is used more than once";
    }
    const std::regex target(R"re(href="#([^"]*)")re");
    int links = 0;
    for (std::sregex_iterator it(html.begin(), html.end(), target), end; it != end; ++it) {
        ++links;
        EXPECT_EQ(ids.count((*it)[1]), 1u) << "no section \"" << (*it)[1] << "\"";
    }
    EXPECT_GT(links, 0);

    // "seção 7" leads to the section numbered 7.
    std::map<std::string, std::string> numbers;
    for (const Heading& heading : Headings()) {
        if (heading.level == 2 && !heading.id.empty()) {
            numbers[heading.id] = heading.text.substr(0, heading.text.find('.'));
        }
    }
    const std::regex section(R"re(^seção (\d+)$)re");
    for (const Link& link : Links(body)) {
        std::smatch number;
        if (std::regex_match(link.text, number, section)) {
            EXPECT_EQ(number[1].str(), numbers[link.target])
                << "\"" << link.text << "\" leads to #" << link.target;
        }
    }
}

} // namespace
} // namespace pagimar
