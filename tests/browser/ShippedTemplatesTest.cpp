// The templates the build ships: one per design and a blank one per label layout of the shipped paper
// file, each on its paper, and none with text over other text or past its label.
#include "document/PondrelDoc.h"

#include "browser/DocumentListing.h"
#include "document/PondrelDocTestSupport.h"
#include "forms/PaperDefinitions.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "platform/cp932/Cp932.h"
#include "platform/fonts/FontconfigSource.h"
#include "platform/gdi/DeviceContext.h"
#include "text/FontList.h"
#include "text/PondrelTextParts.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#if defined(PV2_TEMPLATE_FOLDER) && defined(PV2_PAPER_FILE)

namespace {

class ShippedTemplatesTest : public doctest::DocumentTest
{
protected:
    // Text is set in the installed faces, as the program shows it.
    void SetUp() override
    {
        doctest::DocumentTest::SetUp();
        m_fonts.Enumerate(platform::SystemFontSource());
        app.installedFonts = &m_fonts;
    }

    static QStringList Templates()
    {
        return QDir(QStringLiteral(PV2_TEMPLATE_FOLDER)).entryList({QStringLiteral("*.pvt")}, QDir::Files);
    }
    static std::string PathOf(const QString& name)
    {
        return QDir(QStringLiteral(PV2_TEMPLATE_FOLDER)).filePath(name).toStdString();
    }

private:
    CFontList m_fonts;
};

// Where the part draws on its page, in page units (origin at the page's centre, one pixel a unit);
// empty when it draws nothing. The image reaches half a page past each edge; its ground is a colour no
// template's text has.
QRect InkOf(CKxParts& part, const DPoint& pageSize)
{
    const int w = static_cast<int>(pageSize.x) * 2;
    const int h = static_cast<int>(pageSize.y) * 2;
    QImage image(w, h, QImage::Format_RGB32);
    constexpr QRgb kGround = 0xFF00FF;
    image.fill(kGround);
    {
        platform::DeviceContext dc(image);
        // One pixel a unit: 254 to the inch.
        dc.SetDeviceCaps(LOGPIXELSX, 254);
        dc.SetDeviceCaps(LOGPIXELSY, 254);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetViewportExt(w, h);
        dc.SetViewportOrg(w / 2, h / 2);
        dc.SetWindowExt(w, h);
        dc.SetWindowOrg(0, 0);
        CKxEventDefine context;
        context.SetHideHandles(1);
        part.Draw(dc, &context);
        dc.Flush();
    }
    QRect ink;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if ((row[x] & 0xFFFFFF) != kGround)
                ink |= QRect(x - w / 2, y - h / 2, 1, 1);
        }
    }
    return ink;
}

TEST_F(ShippedTemplatesTest, NoTextRunsOverOtherTextOrPastItsLabel)
{
    const QStringList templates = Templates();
    ASSERT_FALSE(templates.isEmpty());
    int texts = 0;
    for (const QString& name : templates) {
        SCOPED_TRACE(name.toStdString());
        CPondrelDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(PathOf(name)));
        for (int index = 0; index < doc.GetPageCount(); ++index) {
            CKxPartsContainer* page = doc.GetPage(index);
            DPoint size;
            doc.GetPageSize(&size, page);
            const QRect label(-static_cast<int>(size.x) / 2, -static_cast<int>(size.y) / 2,
                              static_cast<int>(size.x), static_cast<int>(size.y));
            std::vector<std::pair<std::string, QRect>> inks;
            for (CKxParts* part : page->GetParts()) {
                auto* text = dynamic_cast<CPondrelTextParts*>(part);
                if (!text)
                    continue;
                const std::string what = platform::ToUtf8(text->GetText());
                const QRect ink = InkOf(*part, size);
                ASSERT_FALSE(ink.isEmpty()) << what;
                EXPECT_TRUE(label.contains(ink)) << what << " on page " << index;
                for (const auto& [other, otherInk] : inks)
                    EXPECT_FALSE(ink.intersects(otherInk)) << what << " over " << other;
                inks.emplace_back(what, ink);
                ++texts;
            }
        }
    }
    EXPECT_GE(texts, 15);
}

TEST_F(ShippedTemplatesTest, EveryLabelLayoutOfThePaperFileHasABlankTemplateOnItsPaper)
{
    PaperList papers;
    ASSERT_TRUE(LoadPaperDefinitions(PV2_PAPER_FILE, true, papers));
    // Each template's paper by its company and product, with the number of templates and of parts.
    struct Found
    {
        int templates = 0;
        int labels = 0;
        DRect firstLabel;
        std::size_t parts = 0;
        QString name;
    };
    std::map<std::pair<std::string, std::string>, Found> found;
    for (const QString& name : Templates()) {
        CPondrelDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(PathOf(name))) << name.toStdString();
        Found& f = found[{doc.m_formData.m_strCompanyName, doc.m_formData.m_strProductName}];
        ++f.templates;
        f.labels = doc.m_formData.GetLabelCount();
        doc.m_formData.GetLabelRect(0, &f.firstLabel);
        f.parts += doc.GetPage(0)->GetParts().size();
        f.name = name;
    }
    int labelPapers = 0;
    for (const std::unique_ptr<CFormData>& paper : papers) {
        if (paper->IsPlainSheet())
            continue;
        ++labelPapers;
        const std::string product = platform::ToUtf8(paper->m_strProductName);
        SCOPED_TRACE(product);
        const auto it = found.find({paper->m_strCompanyName, paper->m_strProductName});
        ASSERT_NE(it, found.end());
        // The designs on a label paper come besides its blank template.
        EXPECT_GE(it->second.templates, 1);
        EXPECT_EQ(it->second.labels, paper->GetLabelCount());
        CFormData tenths;
        tenths.Copy(*paper);
        tenths.ConvertToTenthMm();
        DRect first;
        ASSERT_TRUE(tenths.GetLabelRect(0, &first));
        EXPECT_NEAR(it->second.firstLabel.left, first.left, 1e-6);
        EXPECT_NEAR(it->second.firstLabel.bottom, first.bottom, 1e-6);
        if (it->second.templates == 1) {
            EXPECT_EQ(it->second.parts, 0u) << it->second.name.toStdString();
        }
    }
    EXPECT_GT(labelPapers, 80);
    // The template page lists every one of them with its preview.
    const QStringList templates = Templates();
    EXPECT_EQ(DocumentListing::ListDocuments(QStringLiteral(PV2_TEMPLATE_FOLDER), true).size(),
              static_cast<std::size_t>(templates.size()));
    // Named by use and layout.
    for (const char* name :
         {"名刺 10面 (91×55).pvt", "宛名 12面 (86.4×42.3).pvt", "はがきサイズ 4面 (100×148).pvt",
          "CD／DVD 2面 (外径117 内径41).pvt", "丸形 24面 (直径40).pvt"})
        EXPECT_TRUE(templates.contains(QString::fromUtf8(name))) << name;
    // The designs are on the papers of the file too, so that the paper dialog finds them.
    const std::pair<const char*, const char*> designs[] = {{"名刺.pvt", "A4 名刺 10面 (91×55)"},
                                                           {"宛名ラベル.pvt", "A4 12面 (86.4×42.3)"},
                                                           {"年賀はがき.pvt", "はがき"}};
    for (const auto& [name, product] : designs) {
        CPondrelDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(PathOf(QString::fromUtf8(name))));
        EXPECT_EQ(platform::ToUtf8(doc.m_formData.m_strProductName), product) << name;
        EXPECT_FALSE(doc.GetPage(0)->GetParts().empty()) << name;
    }
}

// Addresses, names and index titles differ from label to label: each label has its own page. Business
// cards, discs and stickers repeat one design: one page a block. A design on labels of their own is on
// every label's page.
TEST_F(ShippedTemplatesTest, LabelsMeantToDifferHaveAPageEach)
{
    const std::set<std::string> ownPageUses = {"宛名ラベル", "名札", "名前ラベル", "インデックス"};
    int ownPages = 0;
    int shared = 0;
    for (const QString& name : Templates()) {
        SCOPED_TRACE(name.toStdString());
        CPondrelDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(PathOf(name)));
        const CFormData& form = doc.m_formData;
        if (!form.IsFixed())
            continue;
        const bool own = ownPageUses.count(platform::ToUtf8(form.m_strSheetUse)) != 0;
        EXPECT_EQ(doc.IsOneDesignPerBlock(), !own);
        EXPECT_EQ(doc.GetPageCount(), own ? form.GetLabelCount() : static_cast<int>(form.m_fixed.size()));
        (own ? ownPages : shared) += 1;
        const std::size_t designParts = doc.GetPage(0)->GetParts().size();
        for (int index = 1; index < doc.GetPageCount() && designParts > 0; ++index)
            EXPECT_EQ(doc.GetPage(index)->GetParts().size(), designParts) << "label " << index;
    }
    EXPECT_GT(ownPages, 30);
    EXPECT_GT(shared, 30);
    CPondrelDoc address;
    ASSERT_TRUE(address.OnOpenDocument(PathOf(QStringLiteral("宛名ラベル.pvt"))));
    ASSERT_EQ(address.GetPageCount(), 12);
    EXPECT_FALSE(address.GetPage(11)->GetParts().empty());
    EXPECT_NE(address.GetPage(11)->GetParts().front(), address.GetPage(0)->GetParts().front());
}

} // namespace

#endif
