#pragma once
// How the service's JSON is read. Every member is read as text: a string as itself, a JSON null (or a
// member the answer leaves out) as "null", a boolean as "true"/"false", a number, array or object as its
// compact JSON text ("[]" for an empty array). Money texts use a comma for the decimals ("1234,56"),
// dates are "dd/mm/yyyy", with a time where a date-time is read.
//
// Escapes: the answer is parsed as standard JSON, so "\u00e9" is "é" and an escape above 00FF, or a
// surrogate pair, is the character it names.
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringView>

namespace cobranca::plugboleto {

// The answer as a JSON object; a body that is not one fails with a Portuguese message.
QJsonObject LeRespostaPlugBoleto(const QByteArray& corpo);
// Its `_dados`, which must be an object / an array.
QJsonObject DadosObjeto(const QJsonObject& resposta);
QJsonArray DadosLista(const QJsonObject& resposta);

QString TextoJson(const QJsonValue& valor);
QString TextoMembro(const QJsonObject& objeto, const QString& nome);
// A member holding a list: null or absent reads as an empty list, anything else but an array fails.
QJsonArray ListaMembro(const QJsonObject& objeto, const QString& nome);

// Conversions of a member's text; `membro` names it in the message of a text that does not convert.
double ValorMembro(const QString& texto, const QString& membro);
QDate DataMembro(const QString& texto, const QString& membro, bool aceitaHora);
qint64 InteiroMembro(const QString& texto, const QString& membro);

// Plain ASCII: accented letters lose their accents ("ç" → "c", "ã" → "a"); any other character outside
// ASCII becomes "?".
QString RemoveAcento(QStringView texto);
// A text whose characters are the bytes of UTF-8 (the service sends some texts encoded twice: "Ã©" for
// "é") decoded; a text that is not such a byte sequence is already decoded and is returned as it is.
QString DecodificaUtf8(const QString& texto);

} // namespace cobranca::plugboleto
