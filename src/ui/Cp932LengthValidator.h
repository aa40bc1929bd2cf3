#pragma once

#include <QValidator>

// Refuses an edit whose text would take more than a number of bytes once stored as CP932, where a
// double-byte character counts 2.
class Cp932LengthValidator : public QValidator
{
    Q_OBJECT
public:
    Cp932LengthValidator(int maxBytes, QObject* parent = nullptr);

    int MaxBytes() const { return m_maxBytes; }
    State validate(QString& input, int& pos) const override;

private:
    int m_maxBytes;
};
