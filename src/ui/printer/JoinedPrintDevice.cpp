/*
 * Passes one document through to the wrapped device; once it has ended, been aborted or failed to
 * start, no later job can start it again.
 */
#include "ui/printer/JoinedPrintDevice.h"

JoinedPrintDevice::~JoinedPrintDevice()
{
    if (m_state == State::Open)
        AbortDoc();
}

bool JoinedPrintDevice::StartDoc(const QString&, const QString& outputFile)
{
    if (m_state == State::Open)
        return true;
    if (m_state == State::Ended || !m_device.StartDoc(m_docName, outputFile)) {
        m_state = State::Ended;
        return false;
    }
    m_state = State::Open;
    return true;
}

void JoinedPrintDevice::AbortDoc()
{
    if (m_state == State::Open)
        m_device.AbortDoc();
    m_state = State::Ended;
}

bool JoinedPrintDevice::Finish()
{
    const bool open = m_state == State::Open;
    // Set before EndDoc runs, so the destructor won't abort a document whose end failed.
    m_state = State::Ended;
    return open && m_device.EndDoc();
}
