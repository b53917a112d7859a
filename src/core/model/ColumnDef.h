#pragma once

#include <string>

// One column of the main list. The caption is also the identifier of the link field it shows.
class ColumnDef
{
public:
    ColumnDef(std::string caption_, int width_, int position_, bool visible_)
        : caption(std::move(caption_))
        , width(width_)
        , position(position_)
        , visible(visible_)
    {
    }
    ColumnDef(const ColumnDef&) = default;
    ColumnDef& operator=(const ColumnDef&) = default;

    std::string caption;
    int width = 0;
    int position = 0;
    bool visible = true;
};
