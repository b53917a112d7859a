#include "core/model/ZDlink.h"

ZDlink::ZDlink(std::string description_, std::string url_, int visits_, std::string category1_,
               std::string category2_, int favorite_, std::string dateModified_,
               std::string lastAccessed_)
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
