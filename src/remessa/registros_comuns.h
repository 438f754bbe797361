#pragma once
// Records that several writer families add after a title's detail, written the same way by all of them:
// the guarantor record "5" and the long invoice record "4" (three invoice slots, the first from the row).
// Each ends with the writer's record counter.
#include "remessa/escritor.h"

#include <initializer_list>
#include <vector>

namespace cobranca::remessa {

// How the long invoice record fills the date and access key of its two empty slots.
enum class SlotsVazios {
    Brancos, // spaces (the amount is zeros either way)
    Zeros,
};

// "5": the company's registration and address as the guarantor shown on the bill.
const Registro& registroAvalista5();
// "4", long form: the row's invoice in the first slot, two empty slots, the counter.
const Registro& registroNota4Longo(SlotsVazios vazios);

// Detail fields the later Fibra, Industrial do Brasil, Pine and Rendimento layouts share in place of
// 63–107: the title's number in the wallet that needs one (63–73), a second number (74–86), and the fine
// block (90: "2" with a fine, else "0"; 91–103: the percentage; 104–105: "01" with a fine, else "00").
std::vector<Campo> blocoSegundoNumeroEMulta(Regra numero, Regra segundo, Regra percentual);
// Detail 90–107 of the ABC Brasil, correspondent-bank and Sofisa layouts: with a fine "2", the percentage
// (four decimals, 13 digits), "01" and 2 spaces; without one 18 spaces, or 16 zeros and 2 spaces when
// `zerosSemMulta`.
std::vector<Campo> blocoMultaAbc(bool zerosSemMulta);
// Detail 161–394 of the Fibra and Industrial do Brasil layouts: interest, discount, rebate, the payer, the
// guarantor's name, protest days.
std::vector<Campo> moraDescontoESacado();

// Detail 161–218 of most layouts: interest, discount date and amount, `preenchimento` at 193–205, rebate.
std::vector<Campo> valoresDoTitulo(Regra preenchimento);
// Detail 315–351 of most layouts: the payer's district, CEP, city and state.
std::vector<Campo> pracaDoSacado();

// The trailer most of these layouts write: "9", 393 spaces, the record's number by `numero`.
Registro trailer9(Regra numero);
// That trailer numbered by the writer's counter, and by the job's TOTAL_LINHAS.
const Registro& trailer9Contador();
const Registro& trailer9TotalLinhas();
// The same with TOTAL_LINHAS trimmed and cut to six digits (the N rule).
const Registro& trailer9TotalLinhasFixo();
// The header of Bradesco's 400-character file, which the Sifra Opinião layout writes too.
const Registro& cabecalhoBradesco();

// The fine percentage with four decimals: the column's 13 digits fill the 13 positions.
inline constexpr Regra kPercentualMulta4C = Z(13, "PORCENTAGEM_MULTA_4C");
// Titles outside wallet "6", which carries the bank's number in the second-number block.
bool foraDaCarteira6(Contexto& c);

// Replacement groups put together in one list.
std::vector<Campo> juntarCampos(std::initializer_list<std::vector<Campo>> grupos);

// The guarantor record goes out when the bill shows a guarantor (IMPRIME_SACADOR_AVALISTA 1).
bool imprimeAvalista(Contexto& c);
// A title without a fine percentage (PORCENTAGEM_MULTA not above 0).
bool semPercentualMulta(Contexto& c);
// The invoice record goes out when the title has an outgoing invoice (NOTA_SAIDA not null).
bool temNotaSaida(Contexto& c);

} // namespace cobranca::remessa
