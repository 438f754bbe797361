/*
 * Gives every return-import test a fresh installation and connection, with scripted dialogs
 * installed in place of the previous ones until TearDown puts them back. SetUp seeds two banks
 * (237 and 1) and their agencies, accounts, wallets, cash-movement codes, parameters, collection
 * instructions, receivable titles and return 1. Helpers add further banks, accounts and titles,
 * write return files in Windows-1252 and build the detail form for return 1. lerRetorno ties these
 * together: it writes a header, the given details and a trailer, runs a reader on them, then reads
 * back the rows that reader stored. Every helper uses the connection opened in SetUp, so each one
 * may only be called after it.
 */
#include "fixture_retorno.h"

#include "retorno/despacho.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "text/windows1252.h"

#include <QFile>
#include <QSqlRecord>

using namespace cobranca;

namespace teste_retorno {

void FixtureRetorno::executar(const QString& sql,
                              std::initializer_list<std::pair<const char*, QVariant>> binds) {
    teste::executar(*con, sql, binds);
}

QVariant FixtureRetorno::valor(const QString& sql,
                               std::initializer_list<std::pair<const char*, QVariant>> binds) {
    return teste::valor(*con, sql, binds);
}

// Each column gets a named placeholder of its own name, and its value is bound rather than pasted
// into the SQL. For example, {{"A", 1}, {"B", "x"}} on T gives "INSERT INTO T (A, B) VALUES (:A,
// :B)". Table and column names are put into the text as given.
void FixtureRetorno::inserir(const char* tabela,
                             std::initializer_list<std::pair<const char*, QVariant>> campos) {
    QStringList colunas, valores;
    for (const auto& [n, v] : campos) {
        colunas << n;
        valores << QStringLiteral(":") + n;
    }
    Consulta q(*con, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(QLatin1String(tabela), colunas.join(", "), valores.join(", ")));
    for (const auto& [n, v] : campos) q.bind(n, v);
    q.exec();
}

// The installation comes before the connection, and the connection before any row. The dialogs
// that were installed before are kept so TearDown can restore them.
void FixtureRetorno::SetUp() {
    inst = teste::criarInstalacao(motor());
    con = teste::conectar(inst);
    dialogos = std::make_shared<DialogsRoteiro>();
    dialogosAntes = instalarDialogs(dialogos);
    // A default QVariant is null, so columns given nulo are stored as NULL.
    const QVariant nulo;

    inserir("NORVA_FIN.BANCO", {{"CODIGO_BANCO", 237},
                                {"NOME", "BRADESCO"},
                                {"RETORNO_COBRANCA_ELETRONICA", "ex_importa_retorno_cobranca_bradesco"},
                                {"PREFIXO_RETORNO", "CB"},
                                {"EXTENSAO_RETORNO", "RET"}});
    inserir("NORVA_FIN.BANCO", {{"CODIGO_BANCO", 1},
                                {"NOME", "BANCO DO BRASIL"},
                                {"RETORNO_COBRANCA_ELETRONICA", "ex_importa_retorno_cobranca_brasil"},
                                {"PREFIXO_RETORNO", "BB"},
                                {"EXTENSAO_RETORNO", "RET"}});
    inserir("NORVA_FIN.AGENCIA",
            {{"SEQUENCIAL_AGENCIA", 10}, {"CODIGO_BANCO", 237}, {"CODIGO_AGENCIA", 1234}, {"DIGITO", "5"}});
    inserir("NORVA_FIN.AGENCIA",
            {{"SEQUENCIAL_AGENCIA", 20}, {"CODIGO_BANCO", 1}, {"CODIGO_AGENCIA", 3344}, {"DIGITO", "8"}});
    struct C {
        int seq, agencia;
        const char *numero, *digito;
        int empresa, caucionada;
        QVariant credito, valida, identificacao, codigo;
    };
    // Only ContaCaucionada is caucionada, and only ContaSemValidacao has
    // VALIDA_PREFIXO_EXT_RETORNO 0. Only ContaBradesco carries a company identification and a bank
    // company code. ContaComCredito credits ContaCredito through SEQ_CONTA_CREDITO. ContaBrasil is
    // on agency 20 (bank 1); every other account is on agency 10 (bank 237).
    const C contas[] = {
        {ContaBradesco, 10, "0012345", "6", 1, 0, nulo, 1, "00090123400123456", 4466911},
        {ContaCaucionada, 10, "0054321", "0", 1, 1, nulo, 1, nulo, nulo},
        {ContaComCredito, 10, "0077777", "1", 1, 0, int(ContaCredito), 1, nulo, nulo},
        {ContaCredito, 10, "0088888", "2", 1, 0, nulo, 1, nulo, nulo},
        {ContaComRegra, 10, "0099999", "3", 1, 0, nulo, 1, nulo, nulo},
        {ContaLiquidacao, 10, "0011111", "4", 1, 0, nulo, 1, nulo, nulo},
        {ContaSemValidacao, 10, "0022222", "5", 1, 0, nulo, 0, nulo, nulo},
        {ContaBrasil, 20, "00011113", "X", 1, 0, nulo, 1, nulo, nulo},
    };
    for (const C& c : contas)
        inserir("NORVA_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", c.seq},
                                             {"SEQUENCIAL_AGENCIA", c.agencia},
                                             {"CODIGO_EMPRESA", c.empresa},
                                             {"NUMERO_CONTA", c.numero},
                                             {"DIGITO", c.digito},
                                             {"NOME", QStringLiteral("CONTA %1").arg(c.seq)},
                                             {"ATIVA", "S"},
                                             {"LAYOUT_RETORNO", 1},
                                             {"TIPO_REMESSA", "SM"},
                                             {"UTILIZA_COBREBEMX", 0},
                                             {"VALIDA_PREFIXO_EXT_RETORNO", c.valida},
                                             {"COBRANCA_CAUCIONADA", c.caucionada},
                                             {"SEQ_CONTA_CREDITO", c.credito},
                                             {"IDENTIFICACAO_EMPRESA_COBRANCA", c.identificacao},
                                             {"CODIGO_EMPRESA_BANCO", c.codigo}});
    // ContaComRegra has its own return rule: settlements go to ContaLiquidacao with history 60 and
    // write-off type 7. The company parameters below use 50 and 3 instead, so tests can tell which
    // source was applied.
    inserir("NORVA_FIN.CONTA_CORRENTE_RETORNO", {{"ID_CONTA_CORRENTE_RETORNO", 1},
                                                 {"SEQUENCIAL_CONTA_CORRENTE", ContaComRegra},
                                                 {"CARTEIRA_BANCO", nulo},
                                                 {"SEQUENCIAL_CONTA_LIQUIDACAO", ContaLiquidacao},
                                                 {"CODIGO_HISTORICO_BANCARIO", 60},
                                                 {"CODIGO_TIPO_BAIXA", 7},
                                                 {"CODIGO_CARTEIRA", nulo}});

    // Wallet 17 of bank 1 has no CARTEIRA_REMESSA and IMPRIME_BOLETO 0, unlike wallet 9 of bank
    // 237.
    inserir("NORVA_FIN.CARTEIRA", {{"CODIGO_CARTEIRA", 9},
                                   {"CODIGO_BANCO", 237},
                                   {"CARTEIRA_IMPRESSAO", "09"},
                                   {"CARTEIRA_REMESSA", "09"},
                                   {"IMPRIME_BOLETO", 1}});
    inserir(
        "NORVA_FIN.CARTEIRA",
        {{"CODIGO_CARTEIRA", 17}, {"CODIGO_BANCO", 1}, {"CARTEIRA_IMPRESSAO", "17"}, {"IMPRIME_BOLETO", 0}});
    inserir("NORVA_FIN.ESPECIE_COBRANCA",
            {{"ID_ESPECIE_COBRANCA", 1}, {"CODIGO_BANCO", 237}, {"CODIGO_CARTEIRA", 9}});
    inserir("NORVA_FIN.ESPECIE_COBRANCA",
            {{"ID_ESPECIE_COBRANCA", 2}, {"CODIGO_BANCO", 1}, {"CODIGO_CARTEIRA", 17}});
    // History 50 is the company default in PARAMETROS; history 60 is the one named by the account
    // rule above.
    inserir("NORVA_FIN.HISTORICO_BANCARIO",
            {{"CODIGO_HISTORICO_BANCARIO", 50}, {"CODIGO_ESPECIE_MOVIMENTO", "CRB"}});
    inserir("NORVA_FIN.HISTORICO_BANCARIO",
            {{"CODIGO_HISTORICO_BANCARIO", 60}, {"CODIGO_ESPECIE_MOVIMENTO", "CRR"}});
    // Company 1 has REC_ACRESCIMO1 901, REC_DESCONTO1 902 and discount type "N". Company 2, owner
    // of TituloAbatimento, has discount type "I" and a null abatement instruction.
    inserir("NORVA_FIN.PARAMETROS", {{"ID_PARAMETRO", 1},
                                     {"CODIGO_EMPRESA", 1},
                                     {"CODIGO_HISTORICO", 50},
                                     {"CODIGO_TIPO_BAIXA", 3},
                                     {"REC_ACRESCIMO1", 901},
                                     {"REC_DESCONTO1", 902},
                                     {"TIPO_DESCONTO_COBRANCA", "N"}});
    inserir("NORVA_FIN.PARAMETROS", {{"ID_PARAMETRO", 2},
                                     {"CODIGO_EMPRESA", 2},
                                     {"CODIGO_HISTORICO", 50},
                                     {"CODIGO_TIPO_BAIXA", 3},
                                     {"TIPO_DESCONTO_COBRANCA", "I"},
                                     {"INSTRUCAO_ABATIMENTO_COBRANCA", nulo}});

    struct I {
        int codigo;
        const char* descricao;
        int geraRemessa;
    };
    // Of the four instructions, only 1 (PEDIDO DE BAIXA) has GERA_REMESSA set.
    for (const I& i : {I{1, "PEDIDO DE BAIXA", 1}, I{20, "ENTRADA CONFIRMADA", 0}, I{21, "LIQUIDACAO", 0},
                       I{22, "BAIXA", 0}})
        inserir("NORVA_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", i.codigo},
                                                 {"DESCRICAO", i.descricao},
                                                 {"GERA_REMESSA", i.geraRemessa}});
    struct IB {
        int id, instrucao, banco, codigo, liquida;
    };
    // Each row maps a bank's own instruction code to an instruction and says whether it settles
    // the title. For bank 237, code 6 is instruction 21 and settles. Code 2 appears twice: as
    // instruction 20, which does not settle, and as instruction 1, which does.
    for (const IB& b : {IB{1, 20, 237, 2, 0}, IB{2, 21, 237, 6, 1}, IB{3, 22, 237, 9, 0}, IB{4, 1, 237, 2, 1},
                        IB{5, 20, 1, 2, 0}, IB{6, 21, 1, 6, 1}, IB{7, 22, 1, 9, 0}})
        inserir("NORVA_FIN.INSTRUCAO_BANCO", {{"ID_INSTRUCAO_BANCO", b.id},
                                              {"CODIGO_INSTRUCAO_COBRANCA", b.instrucao},
                                              {"CODIGO_BANCO", b.banco},
                                              {"CODIGO_INSTRUCAO", b.codigo},
                                              {"LIQUIDA_TITULO", b.liquida}});

    struct T {
        int seq, empresa, banco, conta, especie;
        const char* numero;
        QVariant nossoNumero;
        double valor;
        QDate vencimento;
        QVariant desconto, dataDesconto, baixa;
    };
    // TituloDesconto has no bank number and a discount of 10 until 20 March. TituloBaixado already
    // has a write-off date, and TituloBrasil belongs to bank 1 and species 2. The other titles are
    // on ContaBradesco with species 1.
    const T titulos[] = {
        {TituloSimples, 1, 237, ContaBradesco, 1, "NF-5001", "12345", 100.0, QDate(2024, 3, 10), nulo, nulo,
         nulo},
        {TituloDesconto, 1, 237, ContaBradesco, 1, "NF-5002", nulo, 100.0, QDate(2024, 3, 25), 10.0,
         QDate(2024, 3, 20), nulo},
        {TituloImpresso, 1, 237, ContaBradesco, 1, "NF-5003", "77", 80.0, QDate(2024, 4, 1), nulo, nulo,
         nulo},
        {TituloBaixado, 1, 237, ContaBradesco, 1, "NF-5004", "79", 80.0, QDate(2024, 4, 1), nulo, nulo,
         QDate(2024, 3, 1)},
        {TituloAbatimento, 2, 237, ContaBradesco, 1, "NF-6001", "6001", 50.0, QDate(2024, 4, 1), nulo, nulo,
         nulo},
        {TituloBrasil, 1, 1, ContaBrasil, 2, "NF-7001", "11122450000000290", 250.0, QDate(2015, 9, 5), nulo,
         nulo, nulo},
    };
    for (const T& t : titulos)
        inserir("NORVA_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", t.seq},
                                             {"NUMERO_TITULO", t.numero},
                                             {"CODIGO_EMPRESA", t.empresa},
                                             {"CODIGO_EMPRESA_LOCAL", t.empresa},
                                             {"CODIGO_CLIENTE", 1},
                                             {"CODIGO_BANCO", t.banco},
                                             {"SEQUENCIAL_CONTA_CORRENTE", t.conta},
                                             {"ID_ESPECIE_COBRANCA", t.especie},
                                             {"DATA_VENCIMENTO", t.vencimento},
                                             {"VALOR", t.valor},
                                             {"DESCONTO", t.desconto},
                                             {"DATA_DESCONTO", t.dataDesconto},
                                             {"DATA_BAIXA", t.baixa},
                                             {"NUMERO_TITULO_BANCO", t.nossoNumero}});
    // Return 1 is the one that frame and linhasGravadas work on.
    inserir("NORVA_FIN.RETORNO", {{"SEQUENCIAL_RETORNO", 1},
                                  {"CODIGO_EMPRESA", 1},
                                  {"CODIGO_BANCO", 237},
                                  {"SEQUENCIAL_CONTA_CORRENTE", ContaBradesco},
                                  {"EXCLUIDO", 0}});
}

// The new bank gets a generic name and an agency with code 100. The caller's agency number must
// not repeat 10 or 20, which SetUp has already used.
void FixtureRetorno::bancoComAgencia(int banco, int agencia) {
    inserir("NORVA_FIN.BANCO", {{"CODIGO_BANCO", banco}, {"NOME", QStringLiteral("BANCO %1").arg(banco)}});
    inserir(
        "NORVA_FIN.AGENCIA",
        {{"SEQUENCIAL_AGENCIA", agencia}, {"CODIGO_BANCO", banco}, {"CODIGO_AGENCIA", 100}, {"DIGITO", "1"}});
}

// The account belongs to company 1, is active and has prefix validation off. Only the
// identification and the cedente code vary between calls.
void FixtureRetorno::contaDoBanco(int seq, int agencia, const char* numero, const QVariant& identificacao,
                                  const QVariant& cedente) {
    inserir("NORVA_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", seq},
                                         {"SEQUENCIAL_AGENCIA", agencia},
                                         {"CODIGO_EMPRESA", 1},
                                         {"NUMERO_CONTA", numero},
                                         {"DIGITO", "0"},
                                         {"NOME", QStringLiteral("CONTA %1").arg(seq)},
                                         {"ATIVA", "S"},
                                         {"LAYOUT_RETORNO", 1},
                                         {"TIPO_REMESSA", "SM"},
                                         {"UTILIZA_COBREBEMX", 0},
                                         {"VALIDA_PREFIXO_EXT_RETORNO", 0},
                                         {"COBRANCA_CAUCIONADA", 0},
                                         {"IDENTIFICACAO_EMPRESA_COBRANCA", identificacao},
                                         {"CODIGO_CEDENTE", cedente}});
}

// The title is due on 10 March 2024 and worth 100. Unlike the SetUp titles it has no species of
// collection.
void FixtureRetorno::tituloDaConta(int seq, int banco, int conta, const char* numero,
                                   const QVariant& nossoNumero) {
    inserir("NORVA_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", seq},
                                         {"NUMERO_TITULO", numero},
                                         {"CODIGO_EMPRESA", 1},
                                         {"CODIGO_EMPRESA_LOCAL", 1},
                                         {"CODIGO_CLIENTE", 1},
                                         {"CODIGO_BANCO", banco},
                                         {"SEQUENCIAL_CONTA_CORRENTE", conta},
                                         {"DATA_VENCIMENTO", QDate(2024, 3, 10)},
                                         {"VALOR", 100.0},
                                         {"NUMERO_TITULO_BANCO", nossoNumero}});
}

void FixtureRetorno::TearDown() {
    instalarDialogs(dialogosAntes);
}

// All record fields and options are set before abrirRetorno, which runs last. processarEventos is
// cleared, importarEmGrupos takes the fixture's emGrupos, and the layout starts at 1.
std::unique_ptr<TF_ArquivoRetornoDetalhe> FixtureRetorno::frame(int banco, int conta) {
    auto f = std::make_unique<TF_ArquivoRetornoDetalhe>(*con);
    f->registro.SEQUENCIAL_RETORNO = 1;
    f->registro.CODIGO_BANCO = banco;
    f->registro.SEQUENCIAL_CONTA_CORRENTE = conta;
    f->registro.CODIGO_EMPRESA = 1;
    f->codigo_banco = banco;
    f->rgLayout = 1;
    f->processarEventos = nullptr;
    f->importarEmGrupos = emGrupos;
    f->abrirRetorno();
    return f;
}

// Writes into the fixture's folder, replacing any file of that name, and throws an Erro when the
// file cannot be opened.
QString FixtureRetorno::arquivo(const QString& nome, const QStringList& linhas, const QByteArray& fim,
                                bool fimFinal) {
    const QByteArray bytes = paraBytes(linhas, fim, fimFinal);
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) throw Erro("não gravou " + caminho);
    f.write(bytes);
    return caminho;
}

QList<QVariantMap> FixtureRetorno::lerRetorno(const QString& leitor, const char* banco,
                                              const QStringList& detalhes, int layout) {
    executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
    Linha400 cabecalho(u'0');
    cabecalho.em(2, "2RETORNO01COBRANCA").em(77, QLatin1String(banco)).em(95, "150324").numero(395, 400, 1);
    QStringList linhas{cabecalho};
    linhas << detalhes << trailer(int(detalhes.size()) + 2);
    auto f = frame(237, ContaSemValidacao);
    f->ArquivoImportado = arquivo("RET1.RET", linhas);
    // The layout is set after frame, because frame sets it to 1.
    f->rgLayout = layout;
    TF_ArquivoRetornoDetalhe* form = f.get();
    // leitorRetorno looks up the reader by its export name and calls it with the address of the
    // form pointer.
    leitorRetorno(leitor)(&form);
    return linhasGravadas();
}

// Each row becomes a map keyed by upper-cased column name, in order of LINHA and then of
// ID_ARQUIVO_RETORNO.
QList<QVariantMap> FixtureRetorno::linhasGravadas() {
    Consulta q(*con, "SELECT * FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = 1 ORDER BY LINHA, "
                     "ID_ARQUIVO_RETORNO");
    q.exec();
    QList<QVariantMap> r;
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord rec = q.registro();
        for (int i = 0; i < rec.count(); ++i) m.insert(rec.fieldName(i).toUpper(), q.valor(i));
        r << m;
    }
    return r;
}

// fim goes between lines, and after the last one only when fimFinal is set. For {"A", "B"} with
// "\r\n" and false the result is "A\r\nB"; an empty list gives no bytes.
QByteArray paraBytes(const QStringList& linhas, const QByteArray& fim, bool fimFinal) {
    QByteArray bytes;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        bytes += paraWindows1252(linhas[i]);
        if (fimFinal || i + 1 < linhas.size()) bytes += fim;
    }
    return bytes;
}

// Builds a type-1 detail record. em writes text from a 1-based column and numero fills a column
// range with a number. The bank number is padded or cut to 11 columns, the movement and credit
// dates to 6, and the reasons to 20. The sequence is written at 395 to 400.
QString DetalheBradesco::linha() const {
    Linha400 l(u'1');
    l.em(2, "02").em(4, "12345678000199");
    l.em(21, identificacao);
    l.numero(38, 47, chaveConta).numero(48, 62, chaveTitulo);
    l.em(71, nossoNumero.leftJustified(11, u' ').left(11));
    l.numero(108, 108, 9).numero(109, 110, ocorrencia).em(111, movimento.leftJustified(6, u' '));
    l.numero(176, 188, despesa1).numero(189, 201, despesa2).numero(254, 266, pago);
    l.em(296, credito.leftJustified(6, u' '));
    l.em(319, motivos.leftJustified(20, u' ').left(20));
    l.numero(395, 400, sequencia);
    return l;
}

// An empty credit date leaves columns 380 to 385 blank.
QString cabecalhoBradesco(const QString& dataCredito) {
    Linha400 l(u'0');
    l.em(2, "2RETORNO01COBRANCA").em(77, "237BRADESCO").em(95, "150324");
    l.em(380, dataCredito.leftJustified(6, u' '));
    l.numero(395, 400, 1);
    return l;
}

// A type-9 record that carries only its fixed start and the sequence given, which lerRetorno sets
// to the last line number.
QString trailer(int sequencia) {
    Linha400 l(u'9');
    l.em(2, "201237");
    l.numero(395, 400, sequencia);
    return l;
}

} // namespace teste_retorno
