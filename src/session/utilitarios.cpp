/*
 * Small database helpers built on Consulta. Each comes in two forms: one takes a Conexao, and a
 * wrapper uses the main connection from DBXConnection(). They read a single value, the session
 * company, the server clock and sequence values, and fill or clear the NORVA.CLAUSULA_IN table
 * under a key. SubstituiTexto is a plain text replace. Table, column and condition texts are
 * pasted into the SQL as given, while keys and data are bound.
 */
#include "session/utilitarios.h"

#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/global_library.h"

namespace cobranca {

QVariant BuscaValor(Conexao& c, const QString& tabela, const QString& campo, const QString& campoChave,
                    const QVariant& valorChave, const QString& condicao) {
    QString sql = "SELECT " + campo + " FROM " + tabela + " WHERE " + campoChave + " = :chave";
    // Parenthesised so an OR inside the condition stays within it.
    if (!condicao.isEmpty()) sql += "\nAND (" + condicao + ")";
    Consulta q(c, sql);
    q.bind("chave", valorChave).exec();
    if (!q.next()) return {};
    const QVariant v = q.valor(0);
    // No row gives an invalid QVariant, while a found null gives a typed null string, so callers
    // can tell the two apart. Any other value comes back as text.
    return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString());
}

QVariant LeConfiguracao(Conexao& c, const QString& coluna) {
    Consulta q(c, "SELECT " + coluna + " FROM NORVA.CONFIG_NORVA" + c.dialeto().primeiraLinha());
    q.exec();
    if (!q.next()) return {};
    return q.valor(0);
}

int EmpresaAtual(Conexao& c) {
    Consulta q(c, "SELECT " + c.dialeto().rotina("NORVA.PKG_NORVA.Get_Empresa") + "() AS EMPRESA");
    q.exec();
    // No row gives company 0.
    return q.next() ? q.valor(0).toInt() : 0;
}

QDateTime DataHoraServidor(Conexao& c) {
    Consulta q(c, "SELECT " + c.dialeto().agora() + " AS \"Data\"");
    q.exec();
    // Throws rather than returning an invalid date-time.
    if (!q.next()) throw ErroBanco(QStringLiteral("O servidor não informou a data e hora."));
    return paraDataHora(q.valor(0));
}

double ProximoSequencial(Conexao& c, const QString& sequencia) {
    const QString nome = sequencia.trimmed();
    try {
        Consulta q(c, c.dialeto().proximoValor(nome));
        q.exec();
        // No row is treated as a failure and reported below as a missing sequence.
        if (!q.next()) throw ErroBanco(QString());
        return q.valor(0).toDouble();
    } catch (const ErroBancoOcupado&) {
        // A busy error is rethrown as it is, so the caller sees a lock wait, not a missing
        // sequence.
        throw;
    } catch (const Erro&) {
        throw Erro("Sequence " + nome + " não existe!");
    }
}

void LimpaClausulaIn(Conexao& c, int chave) {
    Consulta q(c, "DELETE FROM NORVA.CLAUSULA_IN WHERE CHAVE = :Chave");
    q.bind("Chave", chave).exec();
}

void InsereClausulaIn(Conexao& c, int chave, const QVariant& elemento) {
    QString coluna;
    // Numeric kinds go to NUMERO, dates to DATA, and text or bytes to CARACTER; any other kind
    // throws. Each column text carries the insert's closing parenthesis.
    switch (elemento.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        coluna = "NUMERO ) ";
        break;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        coluna = "DATA )";
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        coluna = "CARACTER ) ";
        break;
    default:
        throw Erro(QStringLiteral("Tipo de dado inválido!"));
    }
    // Only a string null is accepted; for example, `Consulta::nulo()` passes, but a null LongLong
    // is refused.
    if (elemento.isNull() && elemento.typeId() != QMetaType::QString)
        throw Erro(QStringLiteral("Tipo de dado inválido!"));
    Consulta q(c, "INSERT INTO NORVA.CLAUSULA_IN ( CHAVE , " + coluna + "VALUES ( :CHAVE , :DADOS )");
    q.bind("CHAVE", chave).bind("DADOS", elemento).exec();
}

QString SubstituiTexto(const QString& texto, const QString& parte, const QString& substituto) {
    // An empty `parte` returns the text unchanged; searching for it would keep matching at the
    // same position.
    if (parte.isEmpty()) return texto;
    QString resultado;
    qsizetype inicio = 0;
    for (;;) {
        const qsizetype p = texto.indexOf(parte, inicio, Qt::CaseSensitive);
        if (p < 0) {
            resultado += QStringView(texto).mid(inicio);
            return resultado;
        }
        resultado += QStringView(texto).mid(inicio, p - inicio);
        resultado += substituto;
        // Matches do not overlap, scanning left to right: "aaa" with "aa" replaced by "x" gives
        // "xa".
        inicio = p + parte.size();
    }
}

QVariant BuscaValor(const QString& t, const QString& f, const QString& k, const QVariant& v,
                    const QString& c) {
    return BuscaValor(DBXConnection(), t, f, k, v, c);
}
QVariant LeConfiguracao(const QString& coluna) {
    return LeConfiguracao(DBXConnection(), coluna);
}
int EmpresaAtual() {
    return EmpresaAtual(DBXConnection());
}
QDateTime DataHoraServidor() {
    return DataHoraServidor(DBXConnection());
}
QList<double> ProximosSequenciais(Conexao& c, const QString& sequencia, int quantos) {
    QList<double> valores;
    // Zero or a negative count returns an empty list without running a query.
    if (quantos <= 0) return valores;
    const Dialeto& d = c.dialeto();
    const QString nome = sequencia.trimmed();
    Consulta q(c, d.proximosValores(nome, QStringLiteral("QUANTOS")));
    try {
        q.bind("QUANTOS", quantos).exec();
    } catch (const ErroBancoOcupado&) {
        throw;
    } catch (const Erro&) {
        throw Erro("Sequence " + nome + " não existe!");
    }
    while (q.next()) valores << q.valor(0).toDouble();
    // A contiguous block returns one row, the last value; quantos 3 with last value 12 gives 10,
    // 11, 12.
    if (d.blocoContiguo() && valores.size() == 1) {
        const double ultimo = valores.front();
        valores.clear();
        for (int i = quantos - 1; i >= 0; --i) valores << ultimo - i;
    }
    // Any other row count is an error, so callers always get exactly `quantos` values.
    if (valores.size() != quantos) throw ErroBanco("Sequence " + nome + " não devolveu os valores pedidos.");
    return valores;
}

double ProximoSequencial(const QString& s) {
    return ProximoSequencial(DBXConnection(), s);
}
void LimpaClausulaIn(int chave) {
    LimpaClausulaIn(DBXConnection(), chave);
}
void InsereClausulaIn(int chave, const QVariant& e) {
    InsereClausulaIn(DBXConnection(), chave, e);
}

} // namespace cobranca
