// CNAB 240 remittance: the generic writer (the bank code comes with the job, and banks 756, 341 and 1 vary
// a few fields) and Sicoob's CNAB 240, which is the generic file of bank 756 with some fields of its own.
// One lot per file: file header, lot header, segments P, Q and R per title, lot trailer, file trailer.
#include "remessa/cnab240.h"

#include "remessa/comum.h"
#include "remessa/familia.h"
#include "text/campos.h"

namespace cobranca::remessa {

namespace {

// Slots of Contexto::memo: the lot and file record counts (derived once from the number of rows), the
// layout item and, for a writer of one bank, that bank's code.
constexpr int kRegistrosLote = 0, kRegistrosArquivo = 1, kItem = 2, kBancoFixo = 3;

// The fixed code in memo slot kBancoFixo, which only prepararSicoob sets (to 756), wins over the
// row's CODIGO_BANCO_REMESSA. The generic writer leaves the slot empty, so every bank test reads
// the current row's column.
qint64 banco(Contexto& c) {
    if (!c.memo[kBancoFixo].isEmpty()) return Contexto::lerInteiro(c.memo[kBancoFixo]);
    return c.inteiro("CODIGO_BANCO_REMESSA");
}
// eh341 and eh1 choose between the bank forms of segments P and Q and of the lot trailer in
// montarGenerico; eh341 also picks bank 341's header endings.
bool eh341(Contexto& c) {
    return banco(c) == 341;
}
bool eh1(Contexto& c) {
    return banco(c) == 1;
}
// Sicoob and Itaú leave the agreement field blank.
bool semConvenio(Contexto& c) {
    // For 756 or 341, kConvenio writes the agreement field of both headers blank.
    const qint64 b = banco(c);
    return b == 756 || b == 341;
}
bool itemConvenio(Contexto& c) {
    // The slot holds the job's layout item index as text, written by contarLinhas, so item 1 is
    // recognised only after preparation has run.
    return c.memo[kItem] == u"1";
}

// Each row gives segments P, Q and R, so the lot holds 3n + 2 records with its header and trailer,
// and the file holds 3n + 4 with its own two. For example, 5 titles give 17 and 19, and an empty
// dataset gives 2 and 4. This runs as the variant's preparation, before the trailers read the
// counts.
void contarLinhas(Contexto& c) {
    int n = 0;
    for (c.dados.first(); !c.dados.eof(); c.dados.next()) ++n;
    // Rewinds after counting; without it the cursor would stay at the end and the rows would not
    // be walked again.
    c.dados.first();
    c.memo[kRegistrosLote] = QString::number(3 * n + 2);
    c.memo[kRegistrosArquivo] = QString::number(3 * n + 4);
    c.memo[kItem] = QString::number(c.job.rgLayoutItemIndex());
}

void prepararSicoob(Contexto& c) {
    // Counts like the generic writer, then fixes bank 756 so that banco() no longer reads the
    // row's column.
    contarLinhas(c);
    c.memo[kBancoFixo] = QStringLiteral("756");
}

// The sequence of the row's segments in the lot: 3k−2, 3k−1 and 3k for the k-th row.
void sequenciasDaLinha(Contexto& c) {
    // c.linha counts from zero, so row 0 gets 1, 2 and 3 and row 4 gets 13, 14 and 15. Slots 0, 1
    // and 2 are read at 9–13 by segments P, Q and R through comumSegmento.
    for (int s = 0; s < 3; ++s) c.rascunho[size_t(s)] = QString::number(3 * c.linha + s + 1);
}

QString primeirosDe(Contexto& c, const char* coluna, int k) {
    return primeiros(c.texto(coluna), k).toString();
}

// The account block (20 characters) in its three forms; `fecho` closes the agency-and-account forms.
QString blocoConta(Contexto& c, QChar fecho) {
    // Item 1 wins over the bank test and yields the agreement code alone, zero-filled to 20.
    // Otherwise both forms add to 20: 5 agency + 1 agency digit + 12 account + 1 account digit +
    // the closing character, or for 341, 0 + 4 agency + space + seven zeros + 5 account + space +
    // the closing character.
    if (itemConvenio(c)) return CompletaZeros(c.texto("IDENTIFICACAO_EMPRESA_COBRANCA"), 20);
    if (!eh341(c))
        return CompletaZeros(primeirosDe(c, "PREFIXO_AGENCIA", 5), 5) +
               CompletaEspacos(MaiusculasAZ(primeirosDe(c, "DIGITO_AGENCIA", 1)), 1) +
               CompletaZeros(primeirosDe(c, "CONTA_CORRENTE", 12), 12) +
               CompletaEspacos(primeirosDe(c, "DIGITO_CONTA_CORRENTE", 1), 1) + fecho;
    return QStringLiteral("0") + CompletaZeros(primeirosDe(c, "PREFIXO_AGENCIA", 4), 4) + u' ' +
           QStringLiteral("0000000") + CompletaZeros(primeirosDe(c, "CONTA_CORRENTE", 5), 5) + u' ' + fecho;
}
QString contaArquivo(QStringView, Contexto& c) {
    // The file header's form, closed by 0.
    return blocoConta(c, u'0');
}
QString contaLote(QStringView, Contexto& c) {
    // The form for the lot header and segment P, closed by a space.
    return blocoConta(c, u' ');
}

// Segment P 38–57. Sicoob's own form for 756; for every other bank the nosso número on the left, as the
// layout gives it for Banco do Brasil (a record without the field would be 20 characters short).
QString identificacaoTitulo(QStringView, Contexto& c) {
    // Bank 756 widths: 10 of nosso número, then 01, then 03 when TIPO_COBRANCA is 1 and 01
    // otherwise, then 4 and five spaces, 20 in all.
    if (banco(c) == 756)
        return CompletaZeros(MaiusculasAZ(primeirosDe(c, "NOSSO_NUMERO", 10)), 10) + QStringLiteral("01") +
               (c.inteiro("TIPO_COBRANCA") == 1 ? QStringLiteral("03") : QStringLiteral("01")) +
               QStringLiteral("4     ");
    // Only the first 17 characters of the nosso número are kept, padded with spaces to 20.
    return CompletaEspacos(MaiusculasAZ(primeirosDe(c, "NOSSO_NUMERO", 17)), 20);
}

bool emiteBoleto(Contexto& c) {
    return c.inteiro("IMPRIME_BOLETO") != 0;
}
// These flags treat zero or a negative amount as absent. No daily interest writes 0 at P 118, no
// discount writes 0 at P 142, and no fine writes 0 at R 66 and zeros as Sicoob's fine date.
// semMoraMes zeroes Sicoob's P 119–126.
bool semMoraDiaria(Contexto& c) {
    return c.numero("PORCENTAGEM_MORA_DIARIA") <= 0;
}
bool semMoraMes(Contexto& c) {
    return c.numero("PORCENTAGEM_MORA_MES") <= 0;
}
bool semDesconto(Contexto& c) {
    return c.numero("VALOR_DESCONTO") <= 0;
}
bool semProtesto(Contexto& c) {
    // Read as an integer count of days. Zero or less writes 3 at P 221 and 00 at 222–223 in the
    // generic file, while Sicoob's P still writes the days at 222–223.
    return c.inteiro("DIAS_PROTESTO") <= 0;
}
bool semMulta(Contexto& c) {
    return c.numero("PORCENTAGEM_MULTA") <= 0;
}
bool semNossoNumeroCorrespondente(Contexto& c) {
    // An empty correspondent nosso número makes Sicoob's Q 213–232 twenty spaces instead of zeros.
    return c.texto("NOSSO_NUMERO_BCOCORRESPONDENTE").isEmpty();
}

// Bank 341's end of the file header (54 spaces, "000", 12 spaces) and of segment Q (the correspondent
// bank "000" and 28 spaces).
const char16_t kFinal341[] = u"                                                      000            ";
// Each constant is exactly its field's width: 69 characters for file header 172–240 and 31 for
// segment Q 210–240.
const char16_t kCorrespondente341[] = u"000                            ";

// Reads the column directly rather than through banco(), which is why every Sicoob record replaces
// positions 1–3 with kBanco756.
const Regra kBanco = Z(3, "CODIGO_BANCO_REMESSA").primeiros(3);
const Regra kConvenio = S(20, "IDENTIFICACAO_EMPRESA_COBRANCA").salvo(semConvenio, u"");
// Used at P 61 and 62: 1 only when IMPRIME_BOLETO is 0, and 2 for any other value.
const Regra kEmissao = S(1, texto(u"1")).salvo(emiteBoleto, u"2");

// Positions 1–17 of a segment.
std::vector<Campo> comumSegmento(const char16_t* letra, int sequencia) {
    // The list is returned by value so each segment can append its own fields. The sequence at
    // 9–13 reads the slot sequenciasDaLinha fills, so the row's preparation must run before its
    // segments.
    return {
        {1, 3, kBanco},
        {4, 7, u"0001"},
        {8, 8, u"3"},
        {9, 13, Z(5, rascunho(sequencia))},
        {14, 14, letra},
        {15, 15, espacos},
        {16, 17, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
    };
}

std::vector<Campo> mais(std::vector<Campo> a, const std::vector<Campo>& b) {
    // a's fields stay first, so each segment runs 1–17 and then its own fields from 18.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Registro& cabecalhoArquivo() {
    // Built once on first call. Position 18 keeps only the second character of the inscription
    // type, so 02 becomes 2, and 172–240 is blank except for bank 341's ending.
    static const Registro r{QStringLiteral("cabeçalho do arquivo"),
                            240,
                            {
                                {1, 3, kBanco},
                                {4, 7, u"0000"},
                                {8, 8, u"0"},
                                {9, 17, espacos},
                                {18, 18, Z(1, "TIPO_INSCRICAO_EMPRESA").trecho(2, 1)},
                                {19, 32, Z(14, "INSCRICAO_EMPRESA")},
                                {33, 52, kConvenio},
                                {53, 72, Z(20, calc(contaArquivo))},
                                {73, 102, T(30, "NOME_EMPRESA")},
                                {103, 132, T(30, "NOME_BANCO_REMESSA")},
                                {133, 142, espacos},
                                {143, 143, u"1"},
                                {144, 157, Z(14, "DATA_HORA_REMESSA_240")},
                                {158, 163, Z(6, "NUMERO_REMESSA")},
                                {164, 166, Z(3, "VERSAO_LEIAUTE_ARQUIVO")},
                                {167, 171, Z(5, "DENSIDADE_GRAVACAO")},
                                {172, 240, S(69, texto(u"")).salvo(eh341, kFinal341)},
                            }};
    return r;
}

const Registro& cabecalhoLote() {
    // 12–13 is blank except 00 for bank 341. The inscription here takes 15 positions against the
    // file header's 14, and the remittance number takes 8 against 6.
    static const Registro r{QStringLiteral("cabeçalho do lote"),
                            240,
                            {
                                {1, 3, kBanco},
                                {4, 7, u"0001"},
                                {8, 8, u"1"},
                                {9, 9, u"R"},
                                {10, 11, u"01"},
                                {12, 13, S(2, texto(u"")).salvo(eh341, u"00")},
                                {14, 16, Z(3, "VERSAO_LEIAUTE_LOTE")},
                                {17, 17, espacos},
                                {18, 18, Z(1, "TIPO_INSCRICAO_EMPRESA").trecho(2, 1)},
                                {19, 33, Z(15, "INSCRICAO_EMPRESA")},
                                {34, 53, kConvenio},
                                {54, 73, Z(20, calc(contaLote))},
                                {74, 103, T(30, "NOME_EMPRESA")},
                                {104, 143, espacos},
                                {144, 183, espacos},
                                {184, 191, Z(8, "NUMERO_REMESSA")},
                                {192, 199, Z(8, "DATA_REMESSA_240")},
                                {200, 207, u"00000000"},
                                {208, 240, espacos},
                            }};
    return r;
}

const Registro& segmentoP() {
    // The generic segment P writes kEmissao at both 61 and 62 and the due date at both 78–85 and
    // 119–126. Protest writes 2 with the days, or 3 with 00 when semProtesto holds.
    static const Registro r{
        QStringLiteral("segmento P"), 240,
        mais(comumSegmento(u"P", 0),
             {
                 {18, 37, Z(20, calc(contaLote))},
                 {38, 57, S(20, calc(identificacaoTitulo))},
                 {58, 58, Z(1, "CARTEIRA_IMPRESSAO").primeiros(1).aparada()},
                 {59, 59, u"0"},
                 {60, 60, espacos},
                 {61, 61, kEmissao},
                 {62, 62, kEmissao},
                 {63, 77, S(15, "NUMERO_TITULO").primeiros(15).maiusculas()},
                 {78, 85, Z(8, "DATA_VENCIMENTO_240")},
                 {86, 100, Z(15, "VALOR")},
                 {101, 105, u"00000"},
                 {106, 106, espacos},
                 {107, 108, u"02"},
                 {109, 109, S(1, "ACEITE_COBRANCA").primeiros(1).traduzida(kAceiteInicial)},
                 {110, 117, Z(8, "DATA_EMISSAO_240")},
                 {118, 118, S(1, texto(u"2")).salvo(semMoraDiaria, u"0")},
                 {119, 126, Z(8, "DATA_VENCIMENTO_240")},
                 {127, 141, raw("PORCENTAGEM_MORA_MES")},
                 {142, 142, S(1, texto(u"1")).salvo(semDesconto, u"0")},
                 {143, 150, Z(8, "DATA_DESCONTO_240")},
                 {151, 165, Z(15, "VALOR_DESCONTO")},
                 {166, 180, zeros},
                 {181, 195, Z(15, "VALOR_ABATIMENTO")},
                 {196, 220, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
                 {221, 221, S(1, texto(u"2")).salvo(semProtesto, u"3")},
                 {222, 223, Z(2, "DIAS_PROTESTO").salvo(semProtesto, u"00")},
                 {224, 224, u"0"},
                 {225, 227, espacos},
                 {228, 229, Z(2, "MOEDA")},
                 {230, 239, zeros},
                 {240, 240, espacos},
             })};
    return r;
}

const Registro& segmentoQ() {
    // 154–209 carry the guarantor only when semSacador does not hold. Otherwise 154 gets the cut
    // blank, 155–169 fifteen spaces and 170–209 an empty text.
    static const Registro r{
        QStringLiteral("segmento Q"), 240,
        mais(comumSegmento(u"Q", 1),
             {
                 {18, 18, Z(1, "TIPO_INSCRICAO_CLIENTE").trecho(2, 1)},
                 {19, 33, Z(15, "CPF_CNPJ_CLIENTE")},
                 {34, 73, T(40, "RAZAO_SOCIAL_CLIENTE")},
                 {74, 113, T(40, "ENDERECO_CLIENTE")},
                 {114, 128, T(15, "BAIRRO_CLIENTE")},
                 {129, 136, Z(8, "CEP_CLIENTE")},
                 {137, 151, T(15, "CIDADE_CLIENTE")},
                 {152, 153, T(2, "UF_CLIENTE")},
                 // The blank in place of the code is cut like the code (its second character).
                 {154, 154, Z(1, "TIPO_INSCRICAO_SAC_AVAL_240").trecho(2, 1).salvo(semSacador, u"  ")},
                 {155, 169, Z(15, "CPF_CNPJ_AVALISTA").salvo(semSacador, u"               ")},
                 {170, 209, A(40, "SACADOR_AVALISTA").maiusculas().limpa().salvo(semSacador, u"")},
                 {210, 212, Z(3, "BANCO_CORRESPONDENTE")},
                 {213, 232, Z(20, "NOSSO_NUMERO_BCOCORRESPONDENTE").primeiros(20).maiusculas()},
                 {233, 240, espacos},
             })};
    return r;
}

const Registro& segmentoR() {
    // Only 66–89 depend on the row: the fine flag, the due date as fine date and
    // PORCENTAGEM_MULTA_2C as given. Every other position is fixed zeros or spaces.
    static const Registro r{
        QStringLiteral("segmento R"), 240,
        mais(comumSegmento(u"R", 2), {
                                         {18, 18, u"0"},
                                         {19, 26, u"00000000"},
                                         {27, 41, zeros},
                                         {42, 42, u"0"},
                                         {43, 50, u"00000000"},
                                         {51, 65, zeros},
                                         {66, 66, S(1, texto(u"2")).salvo(semMulta, u"0")},
                                         {67, 74, Z(8, "DATA_VENCIMENTO_240")},
                                         {75, 89, raw("PORCENTAGEM_MULTA_2C")},
                                         {90, 99, espacos},
                                         {100, 139, espacos},
                                         {140, 179, espacos},
                                         {180, 199, espacos},
                                         {200, 207, u"00000000"},
                                         {208, 210, u"000"},
                                         {211, 215, u"00000"},
                                         {216, 216, espacos},
                                         {217, 228, zeros},
                                         {229, 229, espacos},
                                         {230, 230, espacos},
                                         {231, 231, u"0"},
                                         {232, 240, espacos},
                                     })};
    return r;
}

const Registro& trailerLote() {
    // 18–23 prints the lot count contarLinhas stored, so preparation must have run first. The
    // quantity and value pairs at 24–115 go in as the row's columns give them.
    static const Registro r{QStringLiteral("trailer do lote"),
                            240,
                            {
                                {1, 3, kBanco},
                                {4, 7, u"0001"},
                                {8, 8, u"5"},
                                {9, 17, espacos},
                                {18, 23, Z(6, memo(kRegistrosLote))},
                                {24, 29, raw("QTDE_COBRANCA_SIMPLES")},
                                {30, 46, raw("VALOR_COBRANCA_SIMPLES")},
                                {47, 52, raw("QTDE_COBRANCA_VINCULADA")},
                                {53, 69, raw("VALOR_COBRANCA_VINCULADA")},
                                {70, 75, raw("QTDE_COBRANCA_CAUCIONADA")},
                                {76, 92, raw("VALOR_COBRANCA_CAUCIONADA")},
                                {93, 98, raw("QTDE_COBRANCA_DESCONTADA")},
                                {99, 115, raw("VALOR_COBRANCA_DESCONTADA")},
                                {116, 123, espacos},
                                {124, 240, espacos},
                            }};
    return r;
}

const Registro& trailerArquivo() {
    // One lot per file, hence 000001 at 18–23; 24–29 is the file count of 3n + 4.
    static const Registro r{QStringLiteral("trailer do arquivo"),
                            240,
                            {
                                {1, 3, kBanco},
                                {4, 7, u"9999"},
                                {8, 8, u"9"},
                                {9, 17, espacos},
                                {18, 23, u"000001"},
                                {24, 29, Z(6, memo(kRegistrosArquivo))},
                                {30, 35, u"000000"},
                                {36, 240, espacos},
                            }};
    return r;
}

// Bank 341 moves or drops a few fields; where its program wrote 218 (P) and 250 (Q) characters, the
// title number keeps its 15 positions and the correspondent bank field is "000" with the rest blank.
const std::vector<Campo>& alteracoes341P() {
    // Zeroes 58–62, which generically hold the carteira, the fixed 0, the space and both kEmissao.
    // It writes daily interest instead of the monthly percentage at 127–141, fixes 118 and 142 at
    // 0, and lays a 16-character run over 225–240, so MOEDA is not written.
    static const std::vector<Campo> a{
        {58, 62, u"00000"}, {63, 77, S(15, "NUMERO_TITULO").primeiros(10).maiusculas()},
        {118, 118, u"0"},   {127, 141, raw("VALOR_MORA_DIARIA")},
        {142, 142, u"0"},   {225, 240, u"  0000000000000 "},
    };
    return a;
}
const std::vector<Campo>& alteracoes341Q() {
    // The client name keeps only its first 30 characters, upper-cased and cleaned, in the 40-wide
    // field. 210–240 becomes kCorrespondente341, covering the correspondent bank, its nosso número
    // and the closing spaces.
    static const std::vector<Campo> a{
        {34, 73, S(40, "RAZAO_SOCIAL_CLIENTE").primeiros(30).maiusculas().limpa()},
        {210, 240, kCorrespondente341},
    };
    return a;
}

// Sicoob's differences from the generic file of bank 756.
const Campo kBanco756{1, 3, u"756"};
// File header 73–102 names the guarantor or the company, as peloSacador decides.
const Campo kNomeSicoob30{73, 102, T(30, calc(nomeEmpresa))};

struct Montado {
    // Holds by value the records a member alters, because its layout points at them. The generic
    // member uses the 341 and bank 1 copies, and Sicoob uses the first seven.
    Registro cabecalhoArquivo, cabecalhoLote, p, q, r, trailerLote, trailerArquivo;
    Registro p341, q341, trailerLote341, trailerLote1;
    Leiaute leiaute;
    Variante variante;
};

void montarGenerico(Montado& x) {
    // alterarRegistro takes the base record, the fields that replace it and the new record's name.
    x.p341 = alterarRegistro(segmentoP(), alteracoes341P(), QStringLiteral("segmento P (341)"));
    x.q341 = alterarRegistro(segmentoQ(), alteracoes341Q(), QStringLiteral("segmento Q (341)"));
    x.trailerLote341 =
        alterarRegistro(trailerLote(), {{70, 115, zeros}}, QStringLiteral("trailer do lote (341)"));
    x.trailerLote1 =
        alterarRegistro(trailerLote(), {{24, 115, espacos}}, QStringLiteral("trailer do lote (1)"));
    x.leiaute.cabecalho = {{&cabecalhoArquivo()}, {&cabecalhoLote()}};
    // P and Q each have two forms under opposite eh341 conditions, so every row writes exactly one
    // of each and then R.
    x.leiaute.porLinha = {{&segmentoP(), nao<eh341>},
                          {&x.p341, eh341},
                          {&segmentoQ(), nao<eh341>},
                          {&x.q341, eh341},
                          {&segmentoR()}};
    // For any bank code exactly one lot trailer holds: the generic one when the bank is neither 1
    // nor 341. The file trailer always follows.
    x.leiaute.trailer = {{&trailerLote(), [](Contexto& c) { return !eh1(c) && !eh341(c); }},
                         {&x.trailerLote341, eh341},
                         {&x.trailerLote1, eh1},
                         {&trailerArquivo()}};
    x.variante.nome = QStringLiteral("cnab240");
    // Both items share one layout; item 1 differs only in the account block, through itemConvenio.
    x.variante.itens = {{LayoutCnab240Febraban, &x.leiaute}, {LayoutCnab400, &x.leiaute}};
    // contarLinhas runs once before the records, and sequenciasDaLinha runs before each row's
    // segments.
    x.variante.preparar = contarLinhas;
    x.variante.prepararLinha = sequenciasDaLinha;
}

void montarSicoob(Montado& x) {
    // Shared by both headers: the second character of the inscription type chosen by peloSacador.
    const Campo inscricao18{18, 18, Z(1, calc(tipoInscricaoEmpresa)).trecho(2, 1)};
    // Besides the bank code, the file header takes the inscription and name by peloSacador, blanks
    // the agreement, writes SICOOB as the bank name and fixes 164–171 and the ending.
    x.cabecalhoArquivo = alterarRegistro(cabecalhoArquivo(), {
                                                                 kBanco756,
                                                                 inscricao18,
                                                                 {19, 32, Z(14, calc(inscricaoEmpresa))},
                                                                 {33, 52, espacos},
                                                                 kNomeSicoob30,
                                                                 {103, 132, S(30, texto(u"SICOOB"))},
                                                                 {164, 166, u"081"},
                                                                 {167, 171, u"00000"},
                                                                 {172, 240, espacos},
                                                             });
    x.cabecalhoLote = alterarRegistro(cabecalhoLote(), {
                                                           kBanco756,
                                                           {12, 13, espacos},
                                                           {14, 16, u"040"},
                                                           inscricao18,
                                                           {19, 33, Z(15, calc(inscricaoEmpresa))},
                                                           {34, 53, espacos},
                                                           {74, 103, T(30, calc(nomeEmpresa))},
                                                       });
    // P keeps CARTEIRA_IMPRESSAO without the first-character cut and puts the fine date at
    // 119–126, or zeros without monthly interest. It also zero-pads the monthly percentage and
    // always writes the protest days.
    x.p = alterarRegistro(segmentoP(), {
                                           kBanco756,
                                           {58, 58, Z(1, "CARTEIRA_IMPRESSAO").aparada()},
                                           {119, 126, Z(8, "DATA_MULTA_240").salvo(semMoraMes, u"00000000")},
                                           {127, 141, Z(15, "PORCENTAGEM_MORA_MES")},
                                           {222, 223, Z(2, "DIAS_PROTESTO")},
                                       });
    x.q =
        alterarRegistro(segmentoQ(), {
                                         kBanco756,
                                         {213, 232,
                                          Z(20, "NOSSO_NUMERO_BCOCORRESPONDENTE")
                                              .primeiros(20)
                                              .maiusculas()
                                              .salvo(semNossoNumeroCorrespondente, u"                    ")},
                                     });
    // The fine date replaces the due date at 67–74, with zeros when semMulta holds.
    x.r = alterarRegistro(segmentoR(),
                          {kBanco756, {67, 74, Z(8, "DATA_MULTA_240").salvo(semMulta, u"00000000")}});
    x.trailerLote = alterarRegistro(trailerLote(), {kBanco756});
    x.trailerArquivo = alterarRegistro(trailerArquivo(), {kBanco756});
    x.leiaute.cabecalho = {{&x.cabecalhoArquivo}, {&x.cabecalhoLote}};
    // No bank conditions: every row gets P, Q and R, and both trailers are always written.
    x.leiaute.porLinha = {{&x.p}, {&x.q}, {&x.r}};
    x.leiaute.trailer = {{&x.trailerLote}, {&x.trailerArquivo}};
}

const Familia<Montado>& familia() {
    // Built once on first call. A deque keeps each element at its address as the next one is
    // added, which the layout and item pointers into Montado rely on.
    static const Familia<Montado> f([](std::deque<Montado>& d) {
        montarGenerico(d.emplace_back());
        // Built in place after emplace_back, so the pointers montarSicoob stores refer to the
        // element's final address.
        Montado& s = d.emplace_back();
        montarSicoob(s);
        s.variante.nome = QStringLiteral("sicoob");
        // Sicoob's CNAB 400 item uses leiauteSicoob400 instead of this file's 240-character
        // records.
        s.variante.itens = {{LayoutCnab240Febraban, &s.leiaute}, {LayoutCnab400, &leiauteSicoob400()}};
        s.variante.preparar = prepararSicoob;
        s.variante.prepararLinha = sequenciasDaLinha;
    });
    return f;
}

} // namespace

// The Sicoob writer may name the company by its guarantor's inscription (TIPO_CNPJ_REMESSA "S").
bool peloSacador(Contexto& c) {
    // Only S after trimming, and case matters: " S " counts, "s" does not.
    return c.texto("TIPO_CNPJ_REMESSA").trimmed() == u"S";
}
QString tipoInscricaoEmpresa(QStringView, Contexto& c) {
    // This and the next two functions take the guarantor's column over the company's when
    // peloSacador holds; Sicoob's headers use them for the inscription type, the inscription and
    // the name.
    return c.texto(peloSacador(c) ? "TIPO_INSCRICAO_SACADOR3" : "TIPO_INSCRICAO_EMPRESA").toString();
}
QString inscricaoEmpresa(QStringView, Contexto& c) {
    return c.texto(peloSacador(c) ? "INSCRICAO_EMPRESA_SACADOR" : "INSCRICAO_EMPRESA").toString();
}
QString nomeEmpresa(QStringView, Contexto& c) {
    return c.texto(peloSacador(c) ? "SACADOR_AVALISTA" : "NOME_EMPRESA").toString();
}

const Variante& varianteCnab240(const QString& nome) {
    // The name, cnab240 or sicoob, picks the member.
    return familia().variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(cnab240, cobranca::remessa::varianteCnab240)
REMESSA_EXPORTA(sicoob, cobranca::remessa::varianteCnab240)
