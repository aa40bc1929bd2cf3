#pragma once

#include "platform/scanner/FrameReader.h"

#include <QDialog>

#include <memory>
#include <vector>

class CKxTwain;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QThread;
class QVBoxLayout;
class QWidget;

// The source's own dialog: the open device's options, grouped as the device groups them, with
// "スキャン" (the transfer) and "閉じる" (the close request). An option that is off for now keeps its row,
// disabled, so that rows stay where they are when a choice turns others on or off; advanced options
// get a row only while they are on. The read runs on a worker thread behind a progress bar whose
// cancel stops the device.
class CScanDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CScanDialog(CKxTwain& twain, QWidget* parent = nullptr);
    ~CScanDialog() override;

    bool IsScanning() const { return m_thread != nullptr; }
    // The device's status text of the last failed scan.
    QString StatusText() const;

    void reject() override;

protected:
    // A wheel turned over a field that has no focus scrolls the list instead of changing the value.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A read has started on the worker thread.
    void ScanStarted();

private:
    struct Row
    {
        int index;
        QWidget* widget;
        QString shape; // what the widget was made for; another shape needs another widget
    };

    void BuildOptions();
    // The options read anew: values and enabled states in place, rows built anew only when the set of
    // rows changed.
    void RefreshOptions();
    std::vector<int> RowOptions();
    QWidget* MakeOptionWidget(int index);
    void ShowValue(int index, QWidget* widget);
    // The size that shows every field, within the screen.
    void FitToOptions();
    // Sets an option; the options are read anew when the device asks for it.
    void SetOption(int index, void* value);
    void ScheduleRebuild();
    void StartScan();
    void CancelScan();
    void ScanFinished();
    void SetBusy(bool busy);

    CKxTwain& m_twain;
    platform::scanner::ScanDevice& m_device;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_options = nullptr;
    QVBoxLayout* m_optionsLayout = nullptr;
    std::vector<Row> m_rows;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_scan = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_cancel = nullptr;
    std::unique_ptr<platform::scanner::FrameReader> m_reader;
    platform::scanner::ScanOutcome m_outcome;
    QThread* m_thread = nullptr;
    bool m_rebuildPending = false;
};
