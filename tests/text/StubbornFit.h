#pragma once

#include "platform/geometry/Geometry.h"

// An art text engine whose extent never reaches the wanted size: every round measures 100 / factor
// both ways, whatever size it was given.
template <class Engine> class StubbornFit : public Engine
{
public:
    explicit StubbornFit(double factor) : m_factor(factor) {}
    mutable int rounds = 0;

protected:
    DPoint FitExtent() const override
    {
        ++rounds;
        return DPoint{100 / m_factor, 100 / m_factor};
    }

private:
    double m_factor;
};
