/*
 * Turns the service's answer bodies into Qt JSON values and converts member texts into numbers,
 * dates and plain strings, throwing Erro with a Portuguese message on anything that does not fit.
 * The usual path is LeRespostaPlugBoleto on the raw body, then DadosObjeto or DadosLista for
 * `_dados`, then TextoMembro or ListaMembro for each member, and finally ValorMembro, DataMembro
 * or InteiroMembro on the text. Because members are read as text first, an absent or null member
 * reaches a converter as "null" and fails there unless the caller tests for it.
 */
#include "plugboleto/membros_plugboleto.h"

#include "session/erros.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringDecoder>

namespace cobranca::plugboleto {

namespace {

// Only builds the error; each converter throws it. The message quotes the rejected text, the
// expected kind and the member name.
Erro naoConverte(const QString& texto, const QString& membro, const char* tipo) {
    return Erro(QStringLiteral("'%1' não é %2 em \"%3\" na resposta do PlugBoleto.")
                    .arg(texto, QString::fromUtf8(tipo), membro));
}

Erro inesperada(const QString& detalhe) {
    return Erro(QStringLiteral("Resposta inesperada do PlugBoleto: %1").arg(detalhe));
}

} // namespace

QJsonObject LeRespostaPlugBoleto(const QByteArray& corpo) {
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError)
        throw Erro(QStringLiteral("A resposta do PlugBoleto não é um JSON válido (%1, posição %2).")
                       .arg(erro.errorString())
                       .arg(erro.offset));
    // A valid top-level array or scalar is refused here, so callers always get an object.
    if (!doc.isObject()) throw inesperada(QStringLiteral("o JSON recebido não é um objeto."));
    return doc.object();
}

QJsonObject DadosObjeto(const QJsonObject& resposta) {
    const QJsonValue dados = resposta.value(QLatin1String("_dados"));
    if (!dados.isObject()) throw inesperada(QStringLiteral("falta o objeto \"_dados\"."));
    return dados.toObject();
}

QJsonArray DadosLista(const QJsonObject& resposta) {
    const QJsonValue dados = resposta.value(QLatin1String("_dados"));
    if (!dados.isArray()) throw inesperada(QStringLiteral("falta a lista \"_dados\"."));
    return dados.toArray();
}

// A type not among the cases falls through to the "null" after the switch.
QString TextoJson(const QJsonValue& valor) {
    switch (valor.type()) {
    case QJsonValue::String:
        return valor.toString();
    case QJsonValue::Bool:
        return valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact));
    // Wrapping in a one-element array lets QJsonDocument write a bare number. For example, 12.5 is
    // written as "[12.5]", and mid(1, size - 2) drops the brackets to give "12.5".
    case QJsonValue::Double: {
        // The number as JSON writes it ("12.5", "3"), without the array around it.
        const QByteArray t = QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(t.mid(1, t.size() - 2));
    }
    }
    return QStringLiteral("null");
}

QString TextoMembro(const QJsonObject& objeto, const QString& nome) {
    return TextoJson(objeto.value(nome));
}

QJsonArray ListaMembro(const QJsonObject& objeto, const QString& nome) {
    const QJsonValue v = objeto.value(nome);
    // Only null and absence read as empty; an empty string, a number or an object throws.
    if (v.isNull() || v.isUndefined()) return {};
    if (!v.isArray()) throw inesperada(QStringLiteral("\"%1\" não é uma lista.").arg(nome));
    return v.toArray();
}

double ValorMembro(const QString& texto, const QString& membro) {
    // The comma way only: a dot is neither decimals nor thousands here, so "12.5" is refused rather
    // than read as 125 or 12,5 by guess.
    static const QRegularExpression forma(QStringLiteral("^[+-]?\\d+(,\\d+)?$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch()) throw naoConverte(texto, membro, "um valor válido");
    return QString(t).replace(',', '.').toDouble();
}

QDate DataMembro(const QString& texto, const QString& membro, bool aceitaHora) {
    static const QRegularExpression forma(QStringLiteral(
        "^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    const auto m = forma.match(texto.trimmed());
    // With aceitaHora false, "05/03/2024 10:00" is refused only because group 4 captured.
    if (!m.hasMatch() || (!aceitaHora && m.hasCaptured(4)))
        throw naoConverte(texto, membro, "uma data válida");
    // The text is day/month/year while QDate takes year, month, day. "31/02/2024" builds an
    // invalid date and is refused below.
    const QDate data(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const bool horaValida =
        !m.hasCaptured(4) ||
        QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()).isValid();
    if (!data.isValid() || !horaValida) throw naoConverte(texto, membro, "uma data válida");
    return data;
}

qint64 InteiroMembro(const QString& texto, const QString& membro) {
    // At most 18 digits keeps toLongLong within qint64; a 19-digit value fails the pattern instead
    // of overflowing.
    static const QRegularExpression forma(QStringLiteral("^[+-]?\\d{1,18}$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch()) throw naoConverte(texto, membro, "um número válido");
    return t.toLongLong();
}

QString RemoveAcento(QStringView texto) {
    // Form D splits "ç" into "c" plus a combining cedilla, which the category test below drops.
    const QString decomposto = texto.toString().normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(texto.size());
    // Walking code points rather than UTF-16 units makes a character outside the basic plane one
    // "?", not two.
    for (const char32_t c : decomposto.toUcs4()) {
        if (QChar::category(c) == QChar::Mark_NonSpacing) continue;
        r += c < 0x80 ? QChar(char16_t(c)) : QChar('?');
    }
    return r;
}

QString DecodificaUtf8(const QString& texto) {
    QByteArray bytes;
    bytes.reserve(texto.size());
    bool multibyte = false;
    for (const QChar c : texto) {
        // A character above 0xFF cannot be a byte, so the text is already real Unicode.
        if (c.unicode() > 0xFF) return texto;
        multibyte = multibyte || c.unicode() >= 0x80;
        bytes += char(c.unicode());
    }
    if (!multibyte) return texto;
    // "Ã©" gives bytes C3 A9, valid UTF-8 for "é", and is replaced. A lone "é" gives byte E9, an
    // invalid sequence, so hasError keeps the original.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decodificado = utf8.decode(bytes);
    return utf8.hasError() ? texto : decodificado;
}

} // namespace cobranca::plugboleto
