#pragma once

#include "image/DibTestSupport.h"
#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "records/StockParam.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QImage>

#include <QByteArray>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace outlinetest {

template <typename Part> QByteArray Store(Part& part)
{
    platform::Archive ar;
    part.Serialize(ar);
    return ar.bytes();
}

// A fresh part loaded from bytes; throws what the load throws.
template <typename Part> std::unique_ptr<Part> Load(const QByteArray& bytes)
{
    auto part = std::make_unique<Part>();
    platform::Archive ar(bytes);
    part->Serialize(ar);
    return part;
}

// A new item holding a small picture handed over from memory; use count 0.
inline CKxImageItem* MakePictureItem()
{
    auto item = std::make_unique<CKxImageItem>();
    auto block = dibtest::MakeDib(4, 3, 24, dibtest::Pattern(24));
    if (item->SetDib(block.get(), nullptr))
        block.release();
    return item.release();
}

// Services whose print gamma the test chooses.
class GammaServices : public RecordingAppServices
{
public:
    double GetPrintGamma() const override { return gamma; }
    double gamma = 1.0;
};

// The pixel size of a part's cached rendering; (0, 0) without one.
inline std::pair<int, int> CachedSize(const CKxParts& part)
{
    const auto& params = part.GetDrawImage().GetParams();
    const auto* geometry = params.empty() ? nullptr : dynamic_cast<const CStockParamParts*>(params[0].get());
    return geometry ? std::make_pair(geometry->m_nWidth, geometry->m_nHeight) : std::make_pair(0, 0);
}

// Draws a transparent part on a screen image, then checks that a move keeps its cached rendering and
// that every change keeps it no longer; each change acts on a fresh part from make. The cache compares
// point offsets exactly, so parts whose points are not whole numbers should keep every coordinate
// within [256, 512) before and after the move of (+17, +9), where adding whole numbers is exact.
template <typename Part>
void ExpectCacheKeptOnMoveOnly(const std::function<std::unique_ptr<Part>()>& make,
                               const std::vector<std::pair<std::string, std::function<void(Part&)>>>& changes)
{
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    auto drawn = [&]() {
        auto part = make();
        part->SetTransparency(30);
        platform::DeviceContext dc(image);
        part->Draw(dc, nullptr);
        return part;
    };

    auto part = drawn();
    const auto [w, h] = CachedSize(*part);
    ASSERT_GT(w, 0);
    CScreen* screen = part->GetDrawImage().GetScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(part->FindCachedScreen(w, h), screen);
    part->Move(17.0, 9.0);
    EXPECT_EQ(part->FindCachedScreen(w, h), screen);
    platform::DeviceContext dc(image);
    part->Draw(dc, nullptr);
    EXPECT_EQ(part->GetDrawImage().GetScreen(), screen);
    EXPECT_EQ(part->FindCachedScreen(w + 1, h), nullptr);

    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto changed = drawn();
        change(*changed);
        EXPECT_EQ(changed->FindCachedScreen(w, h), nullptr);
        // Drawn again, the new state is cached.
        platform::DeviceContext again(image);
        changed->Draw(again, nullptr);
        const auto [nw, nh] = CachedSize(*changed);
        EXPECT_NE(changed->FindCachedScreen(nw, nh), nullptr);
    }

    // An opaque part is drawn straight and caches nothing.
    auto opaque = make();
    platform::DeviceContext direct(image);
    opaque->Draw(direct, nullptr);
    EXPECT_TRUE(opaque->GetDrawImage().IsEmpty());
}

} // namespace outlinetest
