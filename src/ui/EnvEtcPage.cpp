/*
 * Edits a set of option members through a dialog built in code. The caller fills the members, the
 * first show copies them into the controls, and UpdateData carries values both ways from then on.
 * OK and the folder browser both save through UpdateData first and go no further when it refuses
 * the undo depth. The print precision group follows the bitmap option: each click on either is
 * stored and then reflected by UpdateResolutionInfo.
 */
#include "ui/EnvEtcPage.h"

#include "ui/DialogOpeners.h"
#include "ui/SpinButtonCtrl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These are narrow UTF-8 literals, which is why UpdateResolutionInfo decodes them with fromUtf8.
const char kInfoOff[] = "[ビットマップにして印刷する]にチェックが入っていない場合は､指定できません";
const char kInfoNormal[] = "標準的なパフォーマンスで印刷します";
const char kInfoFine[] =
    "使用するメモリや印刷開始までの時間が大きくなりますが､プリンタによっては[通常印刷]より"
    "綺麗に印刷できます";

// Options are ints used as flags: any nonzero value shows as checked, and a checked box is saved
// as 1.
void Exchange(QCheckBox* check, int& value, bool save)
{
    if (save)
        value = check->isChecked() ? 1 : 0;
    else
        check->setChecked(value != 0);
}

} // namespace

CEnvEtcPage::CEnvEtcPage(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("環境設定"));
    m_undo = new QLineEdit(this);
    m_undoSpin = new CSpinButtonCtrl(this);
    auto* checks = new QGroupBox(this);
    m_paperCheck = new QCheckBox(QStringLiteral("印刷時に用紙のチェックをする"), checks);
    m_polyStyle = new QCheckBox(QStringLiteral("多角形の形状を毎回指定する"), checks);
    m_gridSkip = new QCheckBox(QStringLiteral("表示倍率に応じて、グリッドを間引いて表示する"), checks);
    m_labelReverse = new QCheckBox(QStringLiteral("横置きの用紙の回転方向を逆にする"), checks);
    m_printInvert = new QCheckBox(QStringLiteral("イメージの印刷方法を変更する"), checks);
    m_printBitmap = new QCheckBox(QStringLiteral("ビットマップにして印刷する"), checks);
    m_saveAlbum = new QCheckBox(QStringLiteral("イラスト選択用のサムネイルを保存する"), checks);
    m_transparent = new QCheckBox(QStringLiteral("イラスト挿入時はデフォルトで白を透明にする"), checks);
    // Carried through unchanged: the option exists in the settings but not on the screen.
    m_transparent->hide();
    m_transparent->setEnabled(false);
    auto* checkLayout = new QVBoxLayout(checks);
    for (QCheckBox* check : {m_paperCheck, m_polyStyle, m_gridSkip, m_labelReverse, m_printInvert,
                             m_printBitmap, m_saveAlbum, m_transparent})
        checkLayout->addWidget(check);

    auto* precision = new QGroupBox(QStringLiteral("印刷精度 (ビットマップ印刷の場合のみ)"), this);
    m_normal = new QRadioButton(QStringLiteral("通常印刷"), precision);
    m_fine = new QRadioButton(QStringLiteral("高精細印刷"), precision);
    m_info = new QLabel(QStringLiteral("(インフォメーション)"), precision);
    m_info->setWordWrap(true);
    auto* precisionLayout = new QVBoxLayout(precision);
    precisionLayout->addWidget(m_normal);
    precisionLayout->addWidget(m_fine);
    precisionLayout->addWidget(m_info);

    m_folder = new QLineEdit(this);
    auto* browse = new QPushButton(QStringLiteral("参照(&B)"), this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);

    auto* undoRow = new QHBoxLayout;
    undoRow->addWidget(new QLabel(QStringLiteral("取り消しの回数"), this));
    undoRow->addWidget(m_undo);
    undoRow->addWidget(m_undoSpin);
    undoRow->addStretch();
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(undoRow);
    layout->addWidget(checks);
    layout->addWidget(precision);
    layout->addWidget(new QLabel(QStringLiteral("デフォルトのフォルダ"), this));
    layout->addLayout(folderRow);
    layout->addWidget(buttons);

    // UpdateResolutionInfo looks at the members and not at the controls, so the click has to be
    // stored first.
    const auto refresh = [this] {
        UpdateData(true);
        UpdateResolutionInfo();
    };
    connect(m_normal, &QRadioButton::clicked, this, refresh);
    connect(m_fine, &QRadioButton::clicked, this, refresh);
    connect(m_printBitmap, &QCheckBox::clicked, this, refresh);
    connect(browse, &QPushButton::clicked, this, &CEnvEtcPage::BrowseFolder);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEnvEtcPage::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEnvEtcPage::reject);
    // The title that BrowseFolder passes is ignored here in favour of a fixed caption; a
    // replacement function receives it.
    chooseFolder = [](QWidget* owner, const QString&, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, QStringLiteral("フォルダの選択"), start);
    };
}

void CEnvEtcPage::showEvent(QShowEvent* event)
{
    // Loading waits for the first show because the caller fills the members after construction.
    // Later show events must not repeat it, or they would overwrite what the user has entered.
    // Members changed after the first show reach the controls only through UpdateData(false).
    if (!m_bInitialised) {
        m_bInitialised = true;
        m_undoSpin->SetRange(1, kMaxUndo);
        UpdateData(false);
        m_undoSpin->SetPos(m_nUndo);
        m_undoSpin->SetBuddy(m_undo, true);
        UpdateResolutionInfo();
    }
    QDialog::showEvent(event);
}

// Saving goes through the controls in order and stops at a refused undo depth. By then the paper
// check, the polygon option and the folder are stored, while the undo depth and the members after
// it keep their old values, so a caller must test the result before relying on them. Loading
// always returns true.
bool CEnvEtcPage::UpdateData(bool save)
{
    Exchange(m_paperCheck, m_nPaperCheck, save);
    Exchange(m_polyStyle, m_nPolyStyle, save);
    if (!save) {
        m_folder->setText(m_strDefaultFolder);
        m_undo->setText(QString::number(m_nUndo));
    } else {
        m_strDefaultFolder = m_folder->text();
        bool ok = false;
        // Blank text, words and fractions such as 1.5 leave ok false and get the first message; 17
        // parses but exceeds kMaxUndo and gets the second, which names the limits. Spaces around
        // the number are accepted.
        const int undo = m_undo->text().trimmed().toInt(&ok);
        const QString refusal =
            !ok ? QStringLiteral("整数を入力してください。")
            : (undo < kMinUndo || undo > kMaxUndo)
                ? QStringLiteral("%1 から %2 までの整数を入力してください。").arg(kMinUndo).arg(kMaxUndo)
                : QString();
        if (!refusal.isEmpty()) {
            DialogOpeners::ShowMessage(this, refusal);
            m_undo->setFocus();
            m_undo->selectAll();
            return false;
        }
        m_nUndo = undo;
    }
    Exchange(m_gridSkip, m_nGridSkip, save);
    Exchange(m_labelReverse, m_nLabelReverse, save);
    Exchange(m_printInvert, m_nPrintInvert, save);
    if (save) {
        // -1 stands for neither button chosen.
        m_nPrintResolution = m_normal->isChecked() ? 0 : m_fine->isChecked() ? 1 : -1;
    } else {
        m_normal->setChecked(m_nPrintResolution == 0);
        m_fine->setChecked(m_nPrintResolution == 1);
    }
    Exchange(m_printBitmap, m_nPrintBitmap, save);
    Exchange(m_saveAlbum, m_nSaveAlbum, save);
    Exchange(m_transparent, m_nTransparentIllust, save);
    return true;
}

void CEnvEtcPage::UpdateResolutionInfo()
{
    // The precision applies to bitmap printing alone, so without it the buttons are disabled and
    // the label says why. With it the label describes the chosen precision, and a resolution of -1
    // blanks the label.
    const bool bitmap = m_nPrintBitmap != 0;
    m_normal->setEnabled(bitmap);
    m_fine->setEnabled(bitmap);
    m_info->setEnabled(bitmap);
    if (!bitmap)
        m_info->setText(QString::fromUtf8(kInfoOff));
    else if (m_nPrintResolution == 0)
        m_info->setText(QString::fromUtf8(kInfoNormal));
    else if (m_nPrintResolution == 1)
        m_info->setText(QString::fromUtf8(kInfoFine));
    else
        m_info->clear();
}

QString CEnvEtcPage::StartFolder(const QString& folder)
{
    // The length test keeps a lone "/" whole, while "/data/" becomes "/data".
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        return folder.chopped(1);
    return folder;
}

void CEnvEtcPage::BrowseFolder()
{
    // All edits are stored before browsing, because UpdateData(false) below rewrites every control
    // from the members and would otherwise undo them.
    if (!UpdateData(true))
        return;
    const QString chosen = chooseFolder
                               ? chooseFolder(this, QStringLiteral("ﾃﾞﾌｫﾙﾄのﾌｫﾙﾀﾞを選択してください"),
                                              StartFolder(m_strDefaultFolder))
                               : QString();
    // Empty means cancelled, or no browser function set; the folder stays as it is.
    if (chosen.isEmpty())
        return;
    m_strDefaultFolder = chosen;
    UpdateData(false);
}

void CEnvEtcPage::accept()
{
    // After a refusal the dialog stays open, with the undo text selected for correction.
    if (!UpdateData(true))
        return;
    QDialog::accept();
}
