#include "Generator.h"

#include <random>

namespace Generator {

void FillDocument(ZDdocument& doc, const DatabaseShape& shape)
{
    std::mt19937 random(shape.seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    static const char* const words[] = {"alpha",  "bravo", "charlie", "delta", "echo",
                                        "foxtrot", "golf", "hotel",   "india", "juliet",
                                        "kilo",   "lima",  "mike",    "oscar", "papa"};
    std::uniform_int_distribution<size_t> word(0, std::size(words) - 1);

    doc.categories.push_back(
        std::make_unique<ZDcategory>(doc.defaultCategory, "The Default Category", 1, 0));
    for (int i = 0; i < shape.categories; ++i) {
        const std::string code = "cat" + std::to_string(i);
        const bool onTheFly = share(random) < shape.order9999Share;
        doc.categories.push_back(
            std::make_unique<ZDcategory>(code, code, onTheFly ? 9999 : 2 + i % 50, 1));
    }
    std::uniform_int_distribution<int> category(0, shape.categories - 1);
    std::uniform_int_distribution<int> visits(0, 500);
    doc.links.reserve(static_cast<size_t>(shape.links));
    for (int i = 0; i < shape.links; ++i) {
        std::string description = std::string(words[word(random)]) + ' ' + words[word(random)];
        if (share(random) < shape.wordShare)
            description += std::string(" ") + kWord + ' ' + kAccentedWord;
        description += ' ' + std::to_string(i);
        const std::string url = "https://www.example" + std::to_string(i % 997) + ".com/"
                                + words[word(random)] + "/page" + std::to_string(i) + ".html";
        auto link = std::make_unique<ZDlink>(
            description, url, visits(random), "cat" + std::to_string(category(random)),
            i % 3 == 0 ? "cat" + std::to_string(category(random)) : std::string(), i % 7 == 0,
            "12/20/2026", i % 2 ? "12/21/2026" : "");
        if (i % 10 == 0)
            link->AddNote("a note for link " + std::to_string(i));
        link->active = share(random) >= shape.inactiveShare;
        doc.links.push_back(std::move(link));
    }
    doc.AddBuiltInViews();
    doc.views.push_back(std::make_unique<ZDview>("Popular"));
    doc.rules.push_back(std::make_unique<ZDrule>("Popular", "# of Visits Exceed", "250"));
    doc.rules.push_back(std::make_unique<ZDrule>("Popular", "URL Contains", "example"));
}

} // namespace Generator
