/*
 * Runs one SQL statement through a Consulta and keeps its rows as lists of QVariant for a
 * read-only grid. abrir resets the model, records each column's name, type and declared precision,
 * then reads the first packet through buscar. While the statement still has rows, consulta_ stays
 * alive, canFetchMore answers true and fetchMore reads the next packet and announces only the rows
 * that came. When the statement runs out, buscar releases consulta_, which ends fetching. Display
 * text goes through exibir, which writes dates and numbers with Brazilian separators whatever the
 * machine's locale, and the column's declared decimals when they are known.
 */
#include "components/modelo_resultado.h"

#include "session/conexao.h"
#include "session/consulta.h"
#include "text/datas.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace cobranca {

ModeloResultado::ModeloResultado(QObject* parent) : QAbstractTableModel(parent) {}
ModeloResultado::~ModeloResultado() = default;

// Everything is cleared inside one reset, so the view never pairs old rows with new columns; a
// failure below still ends the reset before it is rethrown, so the view is not left between begin
// and end.
void ModeloResultado::abrir(Conexao& c, const QString& sql, const QVariantMap& parametros, int pacote) {
    beginResetModel();
    consulta_.reset();
    linhas_.clear();
    nomes_.clear();
    tipos_.clear();
    casas_.clear();
    aberto_ = false;
    try {
        auto q = std::make_unique<Consulta>(c, sql);
        // A placeholder is bound only when the map holds it; extra keys in parametros are ignored,
        // and a placeholder missing from the map stays unbound.
        for (const QString& nome : Consulta::placeholders(sql))
            if (parametros.contains(nome)) q->bind(nome, parametros.value(nome));
        // Rows are read once, in order, and copied into linhas_, so the model never needs to seek
        // back in the statement.
        q->query().setForwardOnly(true);
        q->exec();
        const QSqlRecord r = q->registro();
        for (int i = 0; i < r.count(); ++i) {
            nomes_ << r.fieldName(i);
            tipos_ << QMetaType::Type(r.field(i).metaType().id());
            casas_ << r.field(i).precision();
        }
        consulta_ = std::move(q);
        aberto_ = true;
        pacote_ = pacote;
        // pacote_ is kept for fetchMore: pacote 100 reads 100 rows now and 100 more each time the
        // view asks, while 0 or less passes -1, which reads to the end at once.
        buscar(pacote > 0 ? pacote : -1);
    } catch (...) {
        consulta_.reset();
        endResetModel();
        throw;
    }
    endResetModel();
}

// Appends up to limite rows (negative: no limit). When 40 rows remain and the limit is 100, the
// end is reached, consulta_ is released and canFetchMore turns false; when exactly limite rows
// remain, consulta_ survives and the next call finds no row and releases it then.
void ModeloResultado::buscar(int limite) {
    if (!consulta_) return;
    int lidas = 0;
    while (limite < 0 || lidas < limite) {
        if (!consulta_->next()) {
            consulta_.reset(); // every row is here: the statement goes back to the connection
            return;
        }
        QList<QVariant> linha;
        linha.reserve(nomes_.size());
        for (int i = 0; i < nomes_.size(); ++i) linha << consulta_->valor(i);
        linhas_ << linha;
        ++lidas;
    }
}

// Names, types, decimals and captions are kept, so the columns and headers stay while the rows and
// the statement go.
void ModeloResultado::fechar() {
    beginResetModel();
    consulta_.reset();
    linhas_.clear();
    aberto_ = false;
    endResetModel();
}

int ModeloResultado::coluna(const QString& nome) const {
    for (int i = 0; i < nomes_.size(); ++i)
        if (nomes_[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool ModeloResultado::numerica(int c) const {
    if (c < 0 || c >= tipos_.size()) return false;
    switch (tipos_[c]) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        break;
    }
    // Engines that type a computed column only by its values: the first value decides.
    for (const auto& l : linhas_) {
        const QVariant& v = l[c];
        if (v.isNull()) continue;
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double;
    }
    return false;
}

QVariant ModeloResultado::valor(int linha, int c) const {
    if (linha < 0 || linha >= linhas_.size() || c < 0 || c >= nomes_.size()) return {};
    return linhas_[linha][c];
}

void ModeloResultado::definirTitulos(const QStringList& titulos) {
    titulos_ = titulos;
    // Every column is refreshed, since any caption may have changed; with no columns yet there is
    // nothing to tell the view.
    if (!nomes_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(nomes_.size()) - 1);
}

int ModeloResultado::rowCount(const QModelIndex& p) const {
    return p.isValid() ? 0 : int(linhas_.size());
}

int ModeloResultado::columnCount(const QModelIndex& p) const {
    return p.isValid() ? 0 : int(nomes_.size());
}

namespace {
// Built once, on first use, and shared by every display call.
const QLocale& brasil() {
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br;
}

// Engines that keep dates as text (SQLite) hand them over as "aaaa-mm-dd[ hh:mm[:ss]]".
QString dataDeTexto(const QString& s) {
    // Group 1 is the date and group 2 the optional time, with or without seconds; fractional
    // seconds are matched but dropped. Any other text, or an impossible date such as month 13,
    // gives an empty result and the caller shows the text as it is.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}(?::\\d{2})?)(?:\\.\\d+)?)?$"));
    const QRegularExpressionMatch m = iso.match(s);
    if (!m.hasMatch()) return {};
    const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
    if (!d.isValid()) return {};
    if (m.captured(2).isEmpty()) return dataCurta(d);
    // A five-character time has no seconds; the result always shows them, so "hh:mm" gains ":00".
    const QTime t = QTime::fromString(m.captured(2), m.captured(2).size() == 5 ? "HH:mm" : "HH:mm:ss");
    return t.isValid() ? dataCurta(d) + t.toString(" HH:mm:ss") : QString();
}
} // namespace

QString ModeloResultado::exibir(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return dataCurta(v.toDate());
    case QMetaType::QDateTime:
        return dataCurta(v.toDateTime().date()) + v.toDateTime().toString(" HH:mm:ss");
    case QMetaType::Double:
    case QMetaType::Float: {
        // Brazilian separators whatever the machine's locale; a value with cents shows both digits
        // (10,50, not 10,5), as money does.
        const double d = v.toDouble();
        // 10.5 gives "10,5", one digit after the comma, so it is redone as "10,50"; 3.14159 keeps
        // all its digits, and 7.0 has no comma and shows "7".
        const QString curto = brasil().toString(d, 'f', QLocale::FloatingPointShortest);
        const qsizetype virgula = curto.indexOf(brasil().decimalPoint());
        return virgula >= 0 && curto.size() - virgula - 1 < 2 ? brasil().toString(d, 'f', 2) : curto;
    }
    case QMetaType::QString: {
        const QString data = dataDeTexto(v.toString());
        return data.isEmpty() ? v.toString() : data;
    }
    default:
        return v.toString();
    }
}

// A column declared with two decimals shows 1234.5 as "1.234,50"; one declared with none shows
// 12345.0 as "12345", truncated and without a group separator. An unknown scale, 10 or more
// decimals, a null or a non-numeric value falls back to the static exibir.
QString ModeloResultado::exibir(int coluna, const QVariant& v) const {
    // A decimal column whose scale the database declares shows every decimal of it (1.234,50).
    const int casas = coluna >= 0 && coluna < casas_.size() ? casas_[coluna] : -1;
    const bool decimal = coluna >= 0 && coluna < tipos_.size() &&
                         (tipos_[coluna] == QMetaType::Double || tipos_[coluna] == QMetaType::Float);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!decimal || casas < 0 || casas >= 10 || v.isNull() || !ok) return exibir(v);
    // No decimals declared: a code or a count, shown without separators.
    return casas == 0 ? QString::number(qlonglong(d)) : brasil().toString(d, 'f', casas);
}

QVariant ModeloResultado::data(const QModelIndex& i, int role) const {
    if (!i.isValid()) return {};
    const QVariant v = valor(i.row(), i.column());
    switch (role) {
    case Qt::DisplayRole:
        return exibir(i.column(), v);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        return numerica(i.column()) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant ModeloResultado::headerData(int s, Qt::Orientation o, int role) const {
    // Vertical headers and other roles keep the base behaviour.
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(s, o, role);
    if (s >= 0 && s < titulos_.size()) return titulos_[s];
    if (s >= 0 && s < nomes_.size()) return nomes_[s];
    return {};
}

bool ModeloResultado::canFetchMore(const QModelIndex& p) const {
    return !p.isValid() && consulta_ != nullptr;
}

// linhas_ is swapped out so buscar fills an empty list, leaving only the new rows in novas; with
// 100 rows held and 40 arriving, rows 100 to 139 are announced and appended between begin and end.
void ModeloResultado::fetchMore(const QModelIndex& p) {
    if (p.isValid() || !consulta_) return;
    const int antes = int(linhas_.size());
    QList<QList<QVariant>> novas;
    // Read first, then announce exactly the rows that came.
    std::swap(novas, linhas_);
    buscar(pacote_ > 0 ? pacote_ : -1);
    std::swap(novas, linhas_);
    // The statement ended exactly at the packet's edge: nothing to announce, and consulta_ is
    // gone, so canFetchMore answers false.
    if (novas.isEmpty()) return;
    beginInsertRows({}, antes, antes + int(novas.size()) - 1);
    linhas_ += novas;
    endInsertRows();
}

} // namespace cobranca
