// The Bradesco CNAB 400 layout: Bradesco itself and the funds, factoring companies and small banks that
// register their titles through it. Every member is the reference with some fields replaced.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"
#include "session/erros.h"
#include "text/campos.h"

#include <QLocale>
#include <cmath>
#include <deque>

namespace cobranca::remessa {

namespace {

// Indices into c.memo, the job's shared text slots. The preparation functions fill them before any
// record is written, and memo() fields read them back. kIdentificacao is filled by
// prepararBradesco and read at 21–37 of the detail. kEnderecoAvalista is filled by
// prepararRegistro7 and read both by temEnderecoAvalista and at 2–76 of record "7".
enum Memo { kIdentificacao = 0, kEnderecoAvalista = 1 };

// A percentage of zero or below counts as no fine. The .salvo calls at 66 and 67–70 then write "0"
// and "0000" instead of the type "2" and the percentage.
bool semPercentualMulta(Contexto& c) {
    return c.numero(coluna<"PORCENTAGEM_MULTA_CHAR">) <= 0;
}
// Only bocombbm uses this. For that member the fine block at 66–70 depends on VALOR_MULTA rather
// than on the percentage column, although the percentage is still what gets written.
bool semValorMulta(Contexto& c) {
    return c.numero(coluna<"VALOR_MULTA">) <= 0;
}

// Translation of ESPECIE_BOLETO for bocombbm at 148–149. For example, "NP" becomes "02", and any
// kind missing from the table, such as "CH", becomes "99" through the default on the next line.
constexpr Par kEspeciesBocom[] = {{u"DM", u"01"}, {u"NP", u"02"}, {u"RC", u"05"}, {u"DS", u"12"}};
constexpr Traducao kEspecieBocom(kEspeciesBocom, u"99");

// Vale Cred takes discount and rebate off the amount instead of sending them.
QString valorLiquidoValeCred(QStringView valor, Contexto& c) {
    // When descontoSomaAbatimento does not hold, the amount is sent unchanged. Otherwise the
    // amount is sent as VALOR minus discount minus rebate, turned into digits. For example, 100.00
    // − 5.00 − 2.50 gives 92.50. The vale_cred member zeroes 174–218 under the same condition, so
    // the deduction appears only once.
    if (!descontoSomaAbatimento(c)) return valor.toString();
    return SomenteNumeros(
        digitos(c.numero("VALOR") - c.numero("VALOR_DESCONTO") - c.numero("VALOR_ABATIMENTO")));
}

// Writes the address, a space, the city, a space and the state, cut to 26, 10 and 2 characters. At
// most this is 26 + 1 + 10 + 1 + 2 = 40 characters, which is exactly the width sifra_bradesco
// gives it at 275–314. Shorter parts are not padded, so the city does not start at a fixed column.
QString enderecoSifra(QStringView, Contexto& c) {
    QString r = primeiros(c.texto("ENDERECO_CLIENTE"), 26).toString();
    r += u' ';
    r += primeiros(c.texto("CIDADE_CLIENTE"), 10);
    r += u' ';
    r += primeiros(c.texto("UF_CLIENTE"), 2);
    return r;
}

// Returns empty unless IMPRIME_SACADOR_AVALISTA is 1, which leaves 335–394 for ouribank blank.
// Otherwise it writes the 14-character inscription and a space, which use 15 of the field's 60
// characters, so 45 remain for the guarantor's name.
QString sacadorOuribank(QStringView, Contexto& c) {
    if (c.inteiro("IMPRIME_SACADOR_AVALISTA") != 1) return QString();
    QString r = FormataCampo(c.texto("INSCRICAO_EMPRESA_SACADOR"), u'N', 14, true);
    r += u' ';
    r += c.texto("SACADOR_AVALISTA");
    return r;
}

// LAYOUT_REMESSA 2 selects the 444-character detail. The same test decides whether the tail is
// appended (caudaQuando) and, through notaSemDetalhe444, whether a separate invoice record is
// written instead.
bool detalhe444(Contexto& c) {
    return c.inteiro(coluna<"LAYOUT_REMESSA">) == 2;
}

// The invoice key goes out either in the 444 tail or in record "4"/"2", never both. A row with
// NOTA_SAIDA under layout 2 gets only the tail, and a row without NOTA_SAIDA gets neither record.
bool notaSemDetalhe444(Contexto& c) {
    return !c.nulo(coluna<"NOTA_SAIDA">) && !detalhe444(c);
}

// The address is trimmed, so a lookup that returned only blanks counts as no address. Because the
// memo is filled once per job, every detail of the job either has a record "7" or none does.
bool temEnderecoAvalista(Contexto& c) {
    return !c.memo[kEnderecoAvalista].trimmed().isEmpty();
}

// Resolves a column of the query by name. When the column is missing, the Erro message is prefixed
// with the dataset's name if it has one, for example "name: Campo 'cep' não encontrado.". This
// aborts prepararRegistro7 before the memo is set.
QStringView colunaDe(DataSetRemessa& d, const char* nome) {
    const int i = d.indiceColuna(QString::fromLatin1(nome));
    if (i < 0) {
        const QString texto = QStringLiteral("Campo '%1' não encontrado.").arg(QLatin1StringView(nome));
        throw Erro(d.nomeDataSet().isEmpty() ? texto : d.nomeDataSet() + QStringLiteral(": ") + texto);
    }
    return d.texto(i);
}

// The company identification at the bank is taken once, from the first row.
void prepararBradesco(Contexto& c) {
    // Builds 4 + 5 + 7 + 1 = 17 characters, which fill the detail's 21–37 exactly. Every detail
    // repeats this first-row value, even if later rows hold another account.
    c.memo[kIdentificacao] = FormataCampo(c.texto("CARTEIRA_IMPRESSAO"), u'N', 4, true) +
                             FormataCampo(c.texto("PREFIXO_AGENCIA"), u'N', 5, true) +
                             FormataCampo(c.texto("CONTA_CORRENTE"), u'N', 7, true) +
                             FormataCampo(c.texto("DIGITO_CONTA_CORRENTE"), u'N', 1, true);
}

// The guarantor's address is looked up once, for the first row's guarantor.
void prepararRegistro7(Contexto& c) {
    // A member has a single preparar. This one must therefore also fill kIdentificacao, or every
    // detail of the record-7 members would carry an empty 21–37.
    prepararBradesco(c);
    ConsultaRemessa& q = c.job.Q_BradescoRegistro7();
    // Closes any earlier result so that open runs again with this job's guarantor CNPJ as the
    // parameter.
    q.close();
    q.setParametro(QStringLiteral("CNPJ"), c.texto("CPF_CNPJ_AVALISTA").toString());
    q.open();
    QString endereco;
    // Reads only the first row returned. The four columns are joined with no separator, in the
    // order address, CEP, city, state, and written raw into the 75 characters at 2–76. No row
    // leaves the text empty, and then no record "7" follows any detail.
    if (!q.eof())
        for (const char* coluna : {"endereco", "cep", "cidade", "uf"}) endereco += colunaDe(q, coluna);
    q.close();
    c.memo[kEnderecoAvalista] = endereco;
}

// The reference detail that every member starts from. Each member replaces whole position ranges
// of it. The row number at 395–400 comes from the dataset. Members flagged kContador get the
// writer's counter there instead, through the field passed to montar400.
const Registro& detalhe() {
    static const Registro r{
        QStringLiteral("detalhe"),
        400,
        {
            {1, 1, u"1"},
            {2, 6, u"00000"},
            {7, 7, u"0"},
            {8, 12, u"00000"},
            {13, 19, u"0000000"},
            {20, 20, u"0"},
            {21, 37, N(17, memo(kIdentificacao))},
            {38, 62, A(25, "SEU_NUMERO").maiusculas()},
            {63, 65, u"000"},
            {66, 66, A(1, texto(u"2")).salvo(semPercentualMulta, u"0")},
            {67, 70, N(4, "PORCENTAGEM_MULTA_CHAR").salvo(semPercentualMulta, u"0000")},
            {71, 82, A(12, "NOSSO_NUMERO").aparada().traduzida(kNossoNumero).maiusculas()},
            {83, 92, u"0000000000"},
            {93, 93, A(1, texto(u"1")).salvo(vale<"IMPRIME_BOLETO", 1>, u"2")},
            {94, 94, u"N"},
            {95, 104, espacos},
            {105, 105, espacos},
            {106, 106, u"2"},
            {107, 108, espacos},
            {109, 110, N(2, "CODIGO_INSTRUCAO_COBRANCA")},
            {111, 120, A(10, "NUMERO_TITULO").maiusculas()},
            {121, 126, N(6, "DATA_VENCIMENTO")},
            {127, 139, N(13, "VALOR")},
            {140, 142, u"000"},
            {143, 147, u"00000"},
            {148, 149, A(2, "ESPECIE_BOLETO").traduzida(kEspecieDmNp)},
            {150, 150, A(1, "ACEITE_COBRANCA").traduzida(kAceite)},
            {151, 156, N(6, "DATA_EMISSAO")},
            {157, 158, N(2, "INSTRUCAO_1")},
            {159, 160, N(2, "INSTRUCAO_2")},
            {161, 173, N(13, "VALOR_MORA_DIARIA")},
            {174, 179, N(6, "DATA_DESCONTO")},
            {180, 192, N(13, calc(descontoOuSoma))},
            {193, 205, zeros},
            {206, 218, N(13, "VALOR_ABATIMENTO").salvo(descontoSomaAbatimento, u"0")},
            {219, 220, N(2, "TIPO_INSCRICAO_CLIENTE")},
            {221, 234, N(14, "CPF_CNPJ_CLIENTE")},
            {235, 274, A(40, "RAZAO_SOCIAL_CLIENTE").maiusculas().limpa()},
            {275, 299, A(25, "ENDERECO_CLIENTE_FORMATADO").maiusculas().limpa()},
            {300, 312, A(13, "CIDADE_CLIENTE").maiusculas().limpa()},
            {313, 314, A(2, "UF_CLIENTE").maiusculas().limpa()},
            {315, 326, espacos},
            {327, 334, N(8, "CEP_CLIENTE")},
            {335, 394, A(60, "SACADOR_AVALISTA").salvo(semSacador, u"").maiusculas().limpa()},
            {395, 400, N(6, "SEQUENCIAL_LINHA")},
        }};
    return r;
}

// The electronic-invoice key that makes the detail 444 characters long.
const Registro& cauda444() {
    static const Registro r{QStringLiteral("detalhe 444"), 444, {{401, 444, Z(44, "CHAVE_ACESSO_NFE")}}, 401};
    return r;
}

// The guarantor's address record written after a detail. It repeats the account data of the
// company identification at 367–382 and is always numbered by the writer's counter.
const Registro& registro7() {
    static const Registro r{QStringLiteral("endereço do avalista"),
                            400,
                            {
                                {1, 1, u"7"},
                                {2, 76, raw(memo(kEnderecoAvalista))},
                                {77, 366, espacos},
                                {367, 369, N(3, "CARTEIRA_IMPRESSAO")},
                                {370, 374, N(5, "PREFIXO_AGENCIA")},
                                {375, 381, N(7, "CONTA_CORRENTE")},
                                {382, 382, N(1, "DIGITO_CONTA_CORRENTE")},
                                {383, 394, zeros},
                                {395, 400, N(6, contador())},
                            }};
    return r;
}

// Carries the invoice key at 2–45. It follows a detail that has NOTA_SAIDA but no 444 tail, and
// only for members flagged kNota4.
const Registro& nota4() {
    static const Registro r{QStringLiteral("nota fiscal 4"),
                            400,
                            {
                                {1, 1, u"4"},
                                {2, 45, S(44, "CHAVE_ACESSO_NFE")},
                                {46, 47, u"01"},
                                {48, 49, u"01"},
                                {50, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

// The same key, placed at 82–125 of a record of type "2". It is used by members flagged kNota2
// under the same condition as record "4".
const Registro& nota2() {
    static const Registro r{QStringLiteral("nota fiscal 2"),
                            400,
                            {
                                {1, 1, u"2"},
                                {2, 81, espacos},
                                {82, 125, S(44, "CHAVE_ACESSO_NFE")},
                                {126, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

// Replacement groups several members share.
std::vector<Campo> endereco40() {
    // Replaces the formatted 25-character address, the city at 300–312 and the state at 313–314
    // with one 40-character address. As a result, these members send no separate city or state.
    return {{275, 314, A(40, "ENDERECO_CLIENTE").maiusculas().limpa()}};
}
// Splits the 60 characters at 335–394 into the guarantor's 15-digit inscription, two blanks and a
// 43-character name, taken from a column other than the reference's SACADOR_AVALISTA.
std::vector<Campo> avalista() {
    return {
        {335, 349, N(15, "CPF_CNPJ_AVALISTA")},
        {350, 351, espacos},
        {352, 394, A(43, "SACADOR_AVALISTA_PREENCHIDO").maiusculas().limpa()},
    };
}
// The same 71–82 field and the same conversions as the reference, but read from another column.
std::vector<Campo> nossoNumeroBradesco() {
    return {{71, 82, A(12, "NOSSO_NUMERO_BRADESCO").aparada().traduzida(kNossoNumero).maiusculas()}};
}
// Puts the invoice number into 95–104, which the reference leaves blank. Only its first 10
// characters are used.
std::vector<Campo> notaSaida() {
    return {{95, 104, S(10, "NOTA_SAIDA").primeiros(10)}};
}
// Discount and rebate are produced by descontoNumero and comoNumero instead of being copied from
// the columns. The rebate is still forced to zero when descontoSomaAbatimento holds.
std::vector<Campo> descontoEmNumeros() {
    return {{180, 192, N(13, calc(descontoNumero))},
            {206, 218, N(13, calc(comoNumero, "VALOR_ABATIMENTO")).salvo(descontoSomaAbatimento, u"0")}};
}
// Replaces the 18 characters at 77–94 of the header with the given text. A shorter text, such as
// "094FINAXIS", is padded by the A field to the full width.
std::vector<Campo> bancoNoCabecalho(const char16_t* banco) {
    return {{77, 94, A(18, texto(banco))}};
}
// Concatenates the groups in the order given, so a shared group and a member's own fields end up
// in one list.
std::vector<Campo> juntar(std::initializer_list<std::vector<Campo>> grupos) {
    std::vector<Campo> r;
    for (const auto& g : grupos) r.insert(r.end(), g.begin(), g.end());
    return r;
}

// The family's switches of a member.
enum : unsigned {
    kCauda444 = 1u << 0,  // LAYOUT_REMESSA 2 adds the invoice key to the detail
    kContador = 1u << 1,  // records numbered by the writer, not from the dataset
    kRegistro7 = 1u << 2, // the guarantor's address after every detail
    kNota4 = 1u << 3,     // an invoice record "4" after a detail without the key
    kNota2 = 1u << 4,     // the same as a record "2"
};

// Each entry holds the name that REMESSA_EXPORTA registers, the header replacements, the detail
// replacements, a further group that is empty for every member here, and the option bits. A member
// sends exactly the reference fields it does not replace.
const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("bradesco"), {}, {}, {}, kCauda444},
        {QStringLiteral("bradesco_sacador"), {}, juntar({endereco40(), avalista()}), {}, kCauda444},
        {QStringLiteral("bradesco_factoring"), {}, juntar({endereco40(), descontoEmNumeros()}), {}, 0},
        {QStringLiteral("sulinvest"),
         {},
         juntar({endereco40(),
                 descontoEmNumeros(),
                 {{335, 394, A(60, "FONE_CLIENTE").salvo(semSacador, u"").maiusculas().limpa()}}}),
         {},
         0},
        {QStringLiteral("athena"),
         bancoNoCabecalho(u"000ATHENABANCO"),
         juntar({{{21, 37, zeros}}, nossoNumeroBradesco(), endereco40(), avalista()}),
         {},
         kCauda444 | kContador},
        {QStringLiteral("vale_cred"),
         {},
         {
             {63, 65, u"237"},
             {127, 139, N(13, calc(valorLiquidoValeCred, "VALOR"))},
             {150, 150, u"N"},
             {174, 179, N(6, "DATA_DESCONTO").salvo(descontoSomaAbatimento, u"0")},
             {180, 192, N(13, "VALOR_DESCONTO").salvo(descontoSomaAbatimento, u"0")},
             {206, 218, N(13, "VALOR_ABATIMENTO").salvo(descontoSomaAbatimento, u"0")},
             {275, 314, A(40, "ENDERECO_CLIENTE")},
         },
         {},
         0},
        {QStringLiteral("sifra_bradesco"),
         {},
         juntar({nossoNumeroBradesco(),
                 notaSaida(),
                 {{275, 314, A(40, calc(enderecoSifra)).maiusculas().limpa()}}}),
         {},
         kCauda444 | kContador | kNota4},
        {QStringLiteral("ouribank"),
         bancoNoCabecalho(u"712Banco Ouribank"),
         juntar({nossoNumeroBradesco(),
                 notaSaida(),
                 {
                     {275, 312, A(38, "ENDERECO_CLIENTE").primeiros(38).maiusculas().limpa()},
                     {313, 324, A(12, "CIDADE_CLIENTE").primeiros(12).maiusculas().limpa()},
                     {325, 326, A(2, "UF_CLIENTE").primeiros(2).maiusculas().limpa()},
                     {335, 394, A(60, calc(sacadorOuribank)).maiusculas().limpa()},
                 }}),
         {},
         kCauda444 | kContador | kNota2},
        {QStringLiteral("bradesco_sacador_registro7"),
         {},
         juntar({endereco40(), avalista()}),
         {},
         kCauda444 | kContador | kRegistro7},
        {QStringLiteral("finaxis"),
         bancoNoCabecalho(u"094FINAXIS"),
         juntar({endereco40(), avalista()}),
         {},
         kCauda444 | kContador | kRegistro7},
        {QStringLiteral("uy3"),
         bancoNoCabecalho(u"457UY3"),
         avalista(),
         {},
         kCauda444 | kContador | kRegistro7},
        {QStringLiteral("qi_quata"),
         juntar({bancoNoCabecalho(u"329QI SCD"), {{27, 46, A(20, "IDENTIFICACAO_EMPRESA_COBRANCA")}}}),
         juntar({endereco40(), avalista()}),
         {},
         kCauda444 | kContador | kRegistro7},
        {QStringLiteral("bocombbm"),
         {
             {12, 26, u"COBRANCA       "},
             {27, 46, Z(20, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(20)},
             {47, 76, T(30, "NOME_EMPRESA")},
             {77, 94, S(18, texto(u"033SANTANDER"))},
             {95, 100, Z(6, "DATA_REMESSA")},
         },
         juntar({endereco40(),
                 avalista(),
                 {
                     {63, 65, u"033"},
                     {66, 66, S(1, texto(u"2")).salvo(semValorMulta, u"0")},
                     {67, 70, F(4, "PORCENTAGEM_MULTA").salvo(semValorMulta, u"0000")},
                     {95, 106, espacos},
                     {107, 108, u"01"},
                     {148, 149, A(2, "ESPECIE_BOLETO").traduzida(kEspecieBocom)},
                 }}),
         {},
         kCauda444 | kContador | kRegistro7},
    };
    return m;
}

} // namespace

const Variante& varianteBradesco(const QString& nome) {
    // Built on the first call and then reused for every name, so membros() and each record's
    // static are set up only once.
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(d, membros(),
                  {cabecalhoBradesco(), detalhe(), trailer9TotalLinhasFixo(), kContador, N(6, contador())},
                  [](const Membro& m, Montado400& x) {
                      // porLinha[0] is the detail's entry, so the invoice tail attaches to the
                      // detail itself and not to a following record.
                      if (m.opcoes & kCauda444) {
                          x.leiaute.porLinha[0].cauda = &cauda444();
                          x.leiaute.porLinha[0].caudaQuando = detalhe444;
                      }
                      // Record "7" is added after each detail, subject to temEnderecoAvalista. Its
                      // preparation takes the place of prepararBradesco, which it runs itself.
                      if (m.opcoes & kRegistro7) {
                          x.leiaute.porLinha.push_back({&registro7(), temEnderecoAvalista});
                          x.variante.preparar = prepararRegistro7;
                      }
                      // The invoice records are added after record "7" in porLinha, so a member
                      // with both options writes them in that order after the detail.
                      if (m.opcoes & kNota4) x.leiaute.porLinha.push_back({&nota4(), notaSemDetalhe444});
                      if (m.opcoes & kNota2) x.leiaute.porLinha.push_back({&nota2(), notaSemDetalhe444});
                      // Members without record "7" still need kIdentificacao filled before their
                      // details are written.
                      if (!x.variante.preparar) x.variante.preparar = prepararBradesco;
                  });
    });
    // Looks up the member by the name under which it was exported.
    return familia.variante(nome);
}

} // namespace cobranca::remessa

// Every exported name reaches the same function. Each name must match an entry in membros() for
// the lookup to find its layout.
REMESSA_EXPORTA(bradesco, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(bradesco_sacador, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(bradesco_factoring, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(sulinvest, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(athena, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(vale_cred, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(sifra_bradesco, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(ouribank, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(bradesco_sacador_registro7, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(finaxis, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(bocombbm, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(qi_quata, cobranca::remessa::varianteBradesco)
REMESSA_EXPORTA(uy3, cobranca::remessa::varianteBradesco)
