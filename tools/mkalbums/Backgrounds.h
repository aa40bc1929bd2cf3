#pragma once

#include <QImage>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

// The backgrounds we ship, drawn here: pale tints, gradients, dots, stripes and checks.
namespace mkalbums {

struct Background
{
    std::string fileName; // ASCII
    std::function<void(QImage&)> draw;
};

struct BackgroundAlbum
{
    std::string name; // UTF-8
    std::vector<Background> backgrounds;
};

std::vector<BackgroundAlbum> BackgroundAlbums();

// One background drawn at the given size.
QImage DrawBackground(const Background& background, QSize size);

} // namespace mkalbums
