#pragma once

#include "platform/scanner/FrameReader.h"

#include <QDialog>

#include <memory>

class CKxTwain;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QVBoxLayout;
class QWidget;

// The source's own dialog: the open device's options, grouped as the device groups them, with
// "スキャン" (the transfer) and "閉じる" (the close request). The read runs on a worker thread behind a
// progress bar whose cancel stops the device.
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

signals:
    // A read has started on the worker thread.
    void ScanStarted();

private:
    void BuildOptions();
    QWidget* MakeOptionWidget(int index);
    // Sets an option; the options are built anew when the device asks for it.
    void SetOption(int index, void* value);
    void ScheduleRebuild();
    void StartScan();
    void CancelScan();
    void ScanFinished();
    void SetBusy(bool busy);

    CKxTwain& m_twain;
    platform::scanner::ScanDevice& m_device;
    QWidget* m_options = nullptr;
    QVBoxLayout* m_optionsLayout = nullptr;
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
