#pragma once
// The library's short date format, "dd/mm/yyyy", for every date shown or read as text.
#include <QDate>
#include <QString>

namespace cobranca {

inline constexpr const char* kFormatoDataCurta = "dd/MM/yyyy";

inline QString dataCurta(const QDate& d) {
    return d.isValid() ? d.toString(kFormatoDataCurta) : QString();
}
inline QDate lerDataCurta(const QString& s) {
    return QDate::fromString(s.trimmed(), kFormatoDataCurta);
}

} // namespace cobranca
