/*
 * Builds a link from its texts, either copying from views or moving in ready-made ones, and leaves
 * it active and without notes.
 */
#include "core/model/ZDlink.h"

ZDlink::ZDlink(std::string_view description_, std::string_view url_, int visits_,
               std::string_view category1_, std::string_view category2_, int favorite_,
               std::string_view dateModified_, std::string_view lastAccessed_)
    : visits(visits_)
    , url(url_)
    , description(description_)
    , category1(category1_)
    , category2(category2_)
    , favorite(favorite_)
    , dateModified(dateModified_)
    , lastAccessed(lastAccessed_)
{
}

// Each text is moved into its field, so the parameters are taken by value and a caller that passes
// a temporary hands it over.
ZDlink::ZDlink(ZDtext description_, ZDtext url_, int visits_, ZDtext category1_, ZDtext category2_,
               int favorite_, ZDtext dateModified_, ZDtext lastAccessed_) noexcept
    : visits(visits_)
    , url(std::move(url_))
    , description(std::move(description_))
    , category1(std::move(category1_))
    , category2(std::move(category2_))
    , favorite(favorite_)
    , dateModified(std::move(dateModified_))
    , lastAccessed(std::move(lastAccessed_))
{
}
