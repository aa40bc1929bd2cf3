/*
 * Builds paper definitions and a settings file of the test's own for the paper dialog tests. Names
 * go in as UTF-8 and are stored as CP932, and sheet sizes are in millimetres.
 */
#pragma once

#include "forms/FormData.h"
#include "forms/PaperDefinitions.h"
#include "platform/cp932/Cp932.h"
#include "platform/profile/Profile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace papertest {

// CP932 from the test's UTF-8 text.
inline std::string Sjis(const char* utf8)
{
    return platform::FromUtf8(utf8);
}

inline std::unique_ptr<CFormData> Paper(const char* group, const char* company, const char* product,
                                        double width = 210, double height = 297, int banner = 0)
{
    auto paper = std::make_unique<CFormData>();
    // Reset comes before the assignments, so it cannot wipe what the caller asked for.
    paper->Reset();
    paper->m_strGroupName = Sjis(group);
    paper->m_strCompanyName = Sjis(company);
    paper->m_strProductName = Sjis(product);
    paper->m_nUnit = FORMUNIT_MM;
    paper->m_dSheetWidth = width;
    paper->m_dSheetHeight = height;
    paper->m_nBanner = banner;
    return paper;
}

// Group and company carry the same text, so user sheets differ just in name, size and banner
// value.
inline std::unique_ptr<CFormData> UserSheet(const char* name, double width, double height, int banner = 0)
{
    return Paper("ﾕｰｻﾞｰｼｰﾄ", "ﾕｰｻﾞｰｼｰﾄ", name, width, height, banner);
}

// A profile of the test's own in a temporary folder.
class ProfileFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp here, before a profile is opened in a folder that was not
        // made.
        ASSERT_TRUE(m_dir.isValid());
        platform::SetAppProfile(std::make_unique<platform::Profile>(IniPath()));
    }

    QString IniPath() const { return m_dir.filePath(QStringLiteral("p.ini")); }
    std::string Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)).toStdString(); }

    QTemporaryDir m_dir;
};

} // namespace papertest
