#pragma once
// Field calculations several writer families share.
#include "remessa/escritor.h"

#include <initializer_list>
#include <vector>

namespace cobranca::remessa {

// The first k characters (all when shorter).
inline QStringView primeiros(QStringView v, qsizetype k) {
    return v.size() > k ? v.first(k) : v;
}

// A text of the current row (a column) as a calculation's result, without a copy: the dataset holds it
// until the cursor moves, longer than the field that uses it.
inline QString daLinha(QStringView v) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(v.data()), v.size());
}

// A title of a discounted wallet (TIPO_COBRANCA 2) with instructions besides a rebate
// (POSSUE_APENAS_INST_ABATIMENTO 0): its discount field carries discount plus rebate and its rebate
// field zero.
bool descontoSomaAbatimento(Contexto& c);
// The discount field's source in that rule: the sum's digits, or VALOR_DESCONTO as the dataset gives it.
QString descontoOuSoma(QStringView, Contexto& c);
// The discount as a number written back (digitos), or the sum in that rule.
QString descontoNumero(QStringView, Contexto& c);
// The column read as a number and written back (digitos): "0012" gives "12".
QString comoNumero(QStringView valor, Contexto& c);

// The acceptance flag: "A" when the first character is "S" in either case; else "N" (used on the first
// character of ACEITE_COBRANCA).
inline constexpr Par kAceitesIniciais[] = {{u"S", u"A"}, {u"s", u"A"}};
inline constexpr Traducao kAceiteInicial(kAceitesIniciais, u"N");
// "A" when the flag is exactly "S"; else "N".
inline constexpr Par kAceites[] = {{u"S", u"A"}};
inline constexpr Traducao kAceite(kAceites, u"N");
// The kind of title as most layouts code it: "01" for "DM", "02" for "NP", "99" for any other.
inline constexpr Par kEspeciesDmNp[] = {{u"DM", u"01"}, {u"NP", u"02"}};
inline constexpr Traducao kEspecieDmNp(kEspeciesDmNp, u"99");
// The header fields 1–26 of the Febraban-style layouts ("0", "1", "REMESSA", "01", "COBRANCA" and 7
// blanks) followed by the bank's own from 27 on.
std::vector<Campo> cabecalhoCobranca(std::initializer_list<Campo> resto);

// A number at the bank that is no number yet ("", "." or "0") goes as twelve zeros.
inline constexpr Par kSemNossoNumero[] = {
    {u"", u"000000000000"}, {u".", u"000000000000"}, {u"0", u"000000000000"}};
inline constexpr Traducao kNossoNumero = Traducao::ouOProprio(kSemNossoNumero);
// A guarantor's data is written only when the bill shows one.
inline constexpr Condicao semSacador = nao<vale<"IMPRIME_SACADOR_AVALISTA", 1>>;

// The name a remittance header carries: the company's (NOME_EMPRESA) when the company sends in its own
// name (TIPO_CNPJ_REMESSA "E"), else the bank's (NOME_BANCO).
QString nomeDaRemessa(QStringView, Contexto& c);

} // namespace cobranca::remessa
