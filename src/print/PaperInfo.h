#pragma once

#include <string>
#include <vector>

// One entry of a driver extension's paper, source, cartridge or media list: the driver's id and its
// name (CP932).
struct CPaperInfo
{
    int id = 0;
    std::string name;
};

using PaperInfoList = std::vector<CPaperInfo>;
