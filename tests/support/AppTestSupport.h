#pragma once

#include "app/DocumentBrowser.h"
#include "app/PaperChooser.h"
#include "app/PondrelApp.h"
#include "document/PondrelDoc.h"
#include "platform/profile/Profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// The paper dialog: a plain A4 sheet unless told to cancel; it counts its runs.
class FakePaperChooser : public PaperChooser
{
public:
    FakePaperChooser()
    {
        paper.form.m_dSheetWidth = 2100.0;
        paper.form.m_dSheetHeight = 2970.0;
    }
    bool ChoosePaper(const NewDocumentPaper* start, NewDocumentPaper& chosen) override
    {
        ++calls;
        startedFromDocument = start != nullptr;
        if (cancel)
            return false;
        chosen = paper;
        return true;
    }

    NewDocumentPaper paper;
    bool cancel = false;
    bool startedFromDocument = false;
    int calls = 0;
};

// The document browser of the open commands, answering through a function instead of a window.
class ScriptedBrowser : public DocumentBrowser
{
public:
    explicit ScriptedBrowser(std::function<std::string(const std::string&)> answer)
        : m_answer(std::move(answer))
    {
    }
    std::string ChooseDocument(const std::string& folder) override { return m_answer(folder); }

private:
    std::function<std::string(const std::string&)> m_answer;
};

// The application with its message boxes recorded instead of shown and a screen depth of the test's
// choosing.
class TestApp : public CPondrelApp
{
public:
    TestApp()
        : m_browser([this](const std::string& folder) {
              openFolders.push_back(folder);
              return NextAnswer(openAnswers);
          })
    {
        SetPaperChooser(&paperChooser);
        SetDocumentBrowser(&m_browser);
    }

    // The greeting at start-up would wait for a click: it shows only when a test asks for it.
    bool OnCommand(int id) override
    {
        if (id == kOpeningDialogCommand && !greeting)
            return false;
        return CPondrelApp::OnCommand(id);
    }
    bool greeting = false;

    int DoMessageBox(const QString& text, QMessageBox::Icon icon) override
    {
        messages.push_back(text);
        icons.push_back(icon);
        return QMessageBox::Ok;
    }
    int GetScreenDepth() const override { return screenDepth; }
    // A modal question would block an offscreen run: answer "no" and keep the name asked about.
    int AskSaveChanges(const QString& documentName) override
    {
        saveQuestions.push_back(documentName);
        return saveAnswer;
    }

    // The document browser and the save dialog answer from their lists, front first; an empty list
    // cancels. A test that runs the real browser calls SetDocumentBrowser(nullptr).
    std::string AskSaveFileName(const std::string& folder, const std::string& name) override
    {
        saveFolders.push_back(folder);
        saveNames.push_back(name);
        return NextAnswer(saveAsAnswers);
    }

    FakePaperChooser paperChooser;
    bool OpenUrl(const QUrl& url) override
    {
        openedUrls.push_back(url);
        return urlOpens;
    }

    std::vector<QUrl> openedUrls;
    bool urlOpens = true;
    std::vector<QString> messages;
    std::vector<QMessageBox::Icon> icons;
    std::vector<QString> saveQuestions;
    int saveAnswer = 0;
    int screenDepth = 32;
    std::vector<std::string> openAnswers;
    std::vector<std::string> openFolders;
    std::vector<std::string> saveAsAnswers;
    std::vector<std::string> saveFolders;
    std::vector<std::string> saveNames;

private:
    ScriptedBrowser m_browser;

    static std::string NextAnswer(std::vector<std::string>& answers)
    {
        if (answers.empty())
            return std::string();
        std::string answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

// A home, data, documents and configuration folder of its own, a profile in it, and a program folder
// with the shipped files the start-up copies.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            m_saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        home = Path("home");
        QDir().mkpath(QString::fromStdString(home));
        QDir().mkpath(QString::fromStdString(Path("config")));
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        m_previousDir = QDir::currentPath();
        iniPath = m_root.filePath("profile.ini");
        platform::SetAppProfile(std::make_unique<platform::Profile>(iniPath));
        programFolder = Path("program");
        QDir().mkpath(QString::fromStdString(programFolder));
    }
    void TearDown() override
    {
        QDir::setCurrent(m_previousDir);
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

    std::string Path(const std::string& name) const
    {
        return m_root.filePath(QString::fromStdString(name)).toStdString();
    }

    static void WriteFile(const std::string& path, const QByteArray& bytes)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    std::unique_ptr<TestApp> MakeApp()
    {
        auto app = std::make_unique<TestApp>();
        app->SetProgramFolder(programFolder);
        return app;
    }

    std::string home;
    std::string programFolder;
    QString iniPath;

private:
    QTemporaryDir m_root;
    QString m_previousDir;
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

} // namespace apptest
