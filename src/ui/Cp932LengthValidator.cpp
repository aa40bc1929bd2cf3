/*
 * Measures the text in its CP932 form; the answer is never Intermediate, so a line edit refuses
 * the keystroke that goes over the limit.
 */
#include "ui/Cp932LengthValidator.h"

#include "platform/cp932/Cp932.h"

Cp932LengthValidator::Cp932LengthValidator(int maxBytes, QObject* parent)
    : QValidator(parent), m_maxBytes(maxBytes)
{
}

QValidator::State Cp932LengthValidator::validate(QString& input, int&) const
{
    return static_cast<int>(platform::FromUnicode(input).size()) <= m_maxBytes ? Acceptable : Invalid;
}
