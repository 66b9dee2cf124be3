/*
 * Keeps a scroll bar's value between 0 and its maximum: both setters throw on bad input before
 * changing anything and return true only if the value itself changed.
 */
#include "ui/preview/ScrollBarModel.h"

#include <stdexcept>

namespace ui {

bool ScrollBarModel::setValue(qint16 value) {
    if (value < 0 || value > m_maximum)
        throw std::invalid_argument("Invalid property value");
    if (value == m_value)
        return false;
    m_value = value;
    return true;
}

bool ScrollBarModel::setMaximum(qint16 maximum) {
    if (maximum < 0)
        throw std::invalid_argument("Invalid property value");
    m_maximum = maximum;
    if (m_value <= m_maximum)
        return false;
    m_value = m_maximum;
    return true;
}

} // namespace ui
