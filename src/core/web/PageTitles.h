#pragma once

#include "core/web/PageDetails.h"

#include <string>
#include <vector>

class Link;

// The record part of Fetch Titles (the window's and zendrel-cli's): which links want a title,
// and what a page's details put into one.
namespace PageTitles {

// The links with an empty description and an http or https address, in their order.
std::vector<Link*> LinksWanting(const std::vector<Link*>& links);

// Fills an empty description from the page's title, and empty notes from its description.
// Answers whether the link changed; a field that holds text is never touched.
bool Apply(Link& link, const PageDetails& details);

// The details as texts to store: UTF-8, no line breaks.
std::string StoredText(const QString& text);

} // namespace PageTitles
