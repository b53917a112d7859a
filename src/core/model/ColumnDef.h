#pragma once

#include <string>

// One column of the main list. The caption is also the identifier of the link field it shows.
class ZDColumnDef
{
public:
    ZDColumnDef(std::string caption_, int width_, int position_, bool visible_)
        : caption(std::move(caption_))
        , width(width_)
        , position(position_)
        , visible(visible_)
    {
    }
    ZDColumnDef(const ZDColumnDef&) = default;
    ZDColumnDef& operator=(const ZDColumnDef&) = default;

    std::string caption;
    int width = 0;
    int position = 0;
    bool visible = true;
};
