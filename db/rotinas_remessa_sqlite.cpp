// PKG_REMESSA on SQLite: the banks' nosso-número routines, registered from the shared rules.
#include "db/nosso_numero.h"
#include "db/sessao_sqlite.h"

#include <QStringList>

namespace cobranca {

namespace {

namespace nn = db::nosso_numero;

// One entry per nosso-número routine: the SQL name suffix, the argument count it is registered
// with, and the calculation over the arguments as strings. The engine rejects calls with any other
// count, so `calcular` always receives exactly `argumentos` strings.
struct Rotina {
    const char* nome;
    int argumentos;
    QString (*calcular)(const QStringList& a);
};

// Text that is not a number gives 0, as QString::toInt does on failure.
int inteiro(const QString& s) {
    return s.trimmed().toInt();
}

const Rotina kRotinas[] = {
    {"NUMERO_TITULO_BRADESCO", 2, [](const QStringList& a) { return nn::bradesco(a[0], a[1]); }},
    {"NUMERO_TITULO_BRASIL", 2, [](const QStringList& a) { return nn::brasil(a[0], inteiro(a[1])); }},
    {"NUMERO_TITULO_BANCO_CEF", 3,
     [](const QStringList& a) { return nn::bancoCef(a[0], a[1], inteiro(a[2])); }},
    {"NUMERO_TITULO_BICBANCO", 2, [](const QStringList& a) { return nn::bicbanco(a[0], a[1]); }},
    {"NUMERO_TITULO_HSBC", 1, [](const QStringList& a) { return nn::hsbc(a[0]); }},
    {"NUMERO_TITULO_UNIBANCO", 1, [](const QStringList& a) { return nn::unibanco(a[0]); }},
    {"NUMERO_TITULO_SAFRA", 1, [](const QStringList& a) { return nn::safra(a[0]); }},
    {"NUMERO_TITULO_RURAL", 2, [](const QStringList& a) { return nn::rural(a[0], a[1]); }},
    {"NUMERO_TITULO_CITIBANK", 1, [](const QStringList& a) { return nn::citibank(a[0]); }},
    {"NUMERO_TITULO_SANTANDER", 1, [](const QStringList& a) { return nn::santander(a[0]); }},
    {"NUMERO_TITULO_SICREDI", 4, [](const QStringList& a) { return nn::sicredi(a[0], a[1], a[2], a[3]); }},
    {"NUMERO_TITULO_KOBOLD", 1, [](const QStringList& a) { return nn::kobold(a[0]); }},
};

// Numbers arrive as SQLite stores them; a real without fraction is read as its integer.
QString argumento(sqlite3_value* v) {
    // Example: the real 1234.0 becomes "1234" rather than "1234.0"; 12.5 keeps SQLite's text form
    // "12.5", and integers arrive as their decimal text.
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        if (d == static_cast<double>(static_cast<qint64>(d))) return QString::number(static_cast<qint64>(d));
    }
    return QString::fromUtf8(db::textoDe(v));
}

void calcular(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The user data is the entry in the static kRotinas table, so it lives as long as the process.
    const auto* r = static_cast<const Rotina*>(sqlite3_user_data(ctx));
    QStringList a;
    for (int i = 0; i < argc; ++i) a << argumento(argv[i]);
    const QString v = r->calcular(a);
    // An empty calculation result is returned as SQL null.
    db::resultado(ctx, v.isEmpty() ? QVariant() : QVariant(v));
}

} // namespace

void registrarRemessaSqlite(sqlite3* h) {
    for (const Rotina& r : kRotinas) {
        const QByteArray nome = QByteArray("NORVA_FIN_PKG_REMESSA_") + r.nome;
        // SQLITE_DETERMINISTIC lets the engine reuse a call's result for the same arguments within
        // a statement; the const_cast is there because the API takes a non-const pointer, and the
        // entry is only read.
        sqlite3_create_function_v2(h, nome.constData(), r.argumentos, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   const_cast<Rotina*>(&r), calcular, nullptr, nullptr, nullptr);
    }
}

} // namespace cobranca
