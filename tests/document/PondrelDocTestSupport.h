#pragma once

#include "forms/FormData.h"
#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "platform/profile/Profile.h"
#include "support/LabelForms.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace doctest {

constexpr double kPaperWidth = 2100.0;
constexpr double kPaperHeight = 2970.0;

using sheetforms::Block;

inline FORMDATA_FREE Label(double x, double y, double width, double height, std::uint32_t bleed = 0)
{
    FORMDATA_FREE label;
    label.shape = 1;
    label.x = x;
    label.y = y;
    label.width = width;
    label.height = height;
    label.bleed = bleed;
    return label;
}

inline CFormData PlainForm(double width = kPaperWidth, double height = kPaperHeight)
{
    CFormData form;
    form.m_dSheetWidth = width;
    form.m_dSheetHeight = height;
    return form;
}

// Two blocks on A4: 2 columns x 3 rows of 400 x 250, then 1 column x 2 rows of 500 x 300 — 8 labels.
inline CFormData TwoBlockForm()
{
    CFormData form = PlainForm();
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    form.m_fixed.push_back(Block({100.0, 600.0}, {100.0, 400.0, 700.0}, 400.0, 250.0));
    form.m_fixed.push_back(Block({1200.0}, {100.0, 500.0}, 500.0, 300.0));
    return form;
}

// Three labels at free places on A4; the second one has a bleed of 1.5 units.
inline CFormData ThreeLabelForm()
{
    CFormData form = PlainForm();
    form.m_nLayoutKind = FORMLAYOUT_FREE;
    form.m_free.push_back(Label(100.0, 100.0, 500.0, 300.0));
    form.m_free.push_back(Label(700.0, 100.0, 500.0, 300.0, 150));
    form.m_free.push_back(Label(100.0, 600.0, 800.0, 400.0));
    return form;
}

inline CKxRectParts* Rect(double l, double t, double r, double b)
{
    auto* part = new CKxRectParts;
    const DPoint corners[2] = {{l, t}, {r, b}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    return part;
}

// The stored points of the parts of a page, front-most first.
inline std::vector<DPoint> PartCorners(const CKxPartsContainer& page)
{
    std::vector<DPoint> corners;
    for (CKxParts* part : page.GetParts()) {
        DPoint quad[4];
        part->GetQuad(quad, 0.0);
        corners.push_back(quad[0]);
    }
    return corners;
}

// A recording application and a profile of its own in a folder that lasts the whole run.
class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static QTemporaryDir folder;
        static int serial = 0;
        m_profilePath = folder.filePath(QStringLiteral("profile%1.ini").arg(++serial));
        platform::SetAppProfile(std::make_unique<platform::Profile>(m_profilePath));
    }
    platform::Profile& profile() { return platform::AppProfile(); }

    RecordingAppServices app;

private:
    QString m_profilePath;
};

} // namespace doctest
