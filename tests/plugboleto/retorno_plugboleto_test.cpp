// Sending and consulting returns against the stand-in service over loopback HTTP, on every engine: the
// token, the staged lines of conciliated and not conciliated titles, the title lookups, and what stays
// in the database when a consult ends early.
#include "apoio_plugboleto.h"
#include "support/banco_teste.h"

#include "plugboleto/membros_plugboleto.h"
#include "plugboleto/retorno_plugboleto.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "text/dialogs.h"
#include "text/windows1252.h"

#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

using namespace cobranca;
using namespace cobranca::plugboleto;
using Falha = ServicoSimulado::Falha;
using Rota = ServicoSimulado::Rota;

namespace {

// The return every test sends to and consults; kOutroRetorno is a second return whose token must
// stay empty and whose staged lines must survive consults of kRetorno.
constexpr int kRetorno = 7;
constexpr int kOutroRetorno = 8;
// Account 10 at agency 1 of bank kBanco; titulo() ties every kBanco title to it, and staged lines
// must carry it as both current and original account.
constexpr int kConta = 10;
constexpr int kBanco = 422;

using Linha = QVariantMap;

// Builds an INSERT with one named parameter per column, in the given order, binds each value under
// the same name and executes it. Table and column names are pasted into the SQL text, so only
// fixed names belong here; values always travel as bound parameters.
void inserir(Conexao& c, const QString& tabela, const QList<QPair<QString, QVariant>>& colunas) {
    QStringList nomes, parametros;
    for (const auto& [n, v] : colunas) nomes << n, parametros << ":" + n;
    Consulta q(c,
               "INSERT INTO " + tabela + " (" + nomes.join(',') + ") VALUES (" + parametros.join(',') + ")");
    for (const auto& [n, v] : colunas) q.bind(n, v);
    q.exec();
}

// The null value Consulta supplies, used wherever a column must be stored as NULL, such as a
// title's settlement date or a return's token.
QVariant nulo() {
    return Consulta::nulo();
}

// Each test gets a fresh installation on the engine motor() picks, a connection to it, a service
// on loopback and a dialog sink that records instead of showing. SetUp seeds banks, agencies,
// accounts, carteiras, species, instruction mappings and two returns with no token.
class RetornoPlugBoletoTeste : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor());
        con = teste::conectar(inst);
        Conexao& c = *con;
        // Two banks: kBanco, whose agency 1234-5 and account 0102030-4 are kConta, and bank 237
        // with agency 427-1 and account 1; lines staged for kConta are expected with account
        // 102030 and agency 1234.
        inserir(c, "NORVA_FIN.BANCO", {{"CODIGO_BANCO", kBanco}, {"NOME", "Banco Safra S.A."}});
        inserir(c, "NORVA_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Banco Bradesco S.A."}});
        inserir(
            c, "NORVA_FIN.AGENCIA",
            {{"SEQUENCIAL_AGENCIA", 1}, {"CODIGO_BANCO", kBanco}, {"CODIGO_AGENCIA", 1234}, {"DIGITO", "5"}});
        inserir(c, "NORVA_FIN.AGENCIA",
                {{"SEQUENCIAL_AGENCIA", 2}, {"CODIGO_BANCO", 237}, {"CODIGO_AGENCIA", 427}, {"DIGITO", "1"}});
        inserir(c, "NORVA_FIN.CONTA_CORRENTE",
                {{"SEQUENCIAL_CONTA_CORRENTE", kConta},
                 {"SEQUENCIAL_AGENCIA", 1},
                 {"CODIGO_EMPRESA", 1},
                 {"NUMERO_CONTA", "0102030"},
                 {"DIGITO", "4"},
                 {"TIPO_REMESSA", "PM"}});
        inserir(c, "NORVA_FIN.CONTA_CORRENTE",
                {{"SEQUENCIAL_CONTA_CORRENTE", 1},
                 {"SEQUENCIAL_AGENCIA", 2},
                 {"CODIGO_EMPRESA", 1},
                 {"NUMERO_CONTA", "12345"},
                 {"DIGITO", "6"}});
        // Carteira 9: the bank prints the bill; carteira 1: the company does (Bradesco's rule).
        inserir(c, "NORVA_FIN.CARTEIRA",
                {{"CODIGO_CARTEIRA", 9},
                 {"CODIGO_BANCO", kBanco},
                 {"CARTEIRA_IMPRESSAO", "1"},
                 {"IMPRIME_BOLETO", 0}});
        inserir(c, "NORVA_FIN.CARTEIRA",
                {{"CODIGO_CARTEIRA", 1},
                 {"CODIGO_BANCO", 237},
                 {"CARTEIRA_IMPRESSAO", "09"},
                 {"CARTEIRA_REMESSA", " "},
                 {"IMPRIME_BOLETO", 1}});
        // Species ids equal carteira codes, so titulo()'s default especie 9 reaches kBanco's
        // carteira 9, where the bank prints, and especie 1 reaches bank 237's carteira 1, where
        // the company prints.
        inserir(c, "NORVA_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9}, {"CODIGO_CARTEIRA", 9}});
        inserir(c, "NORVA_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 1}, {"CODIGO_CARTEIRA", 1}});
        // Movement codes of the service; "06" is the host's way of writing 6.
        const QPair<int, const char*> instrucoes[] = {
            {50, "2"}, {51, "3"}, {52, "06"}, {58, "28"}, {60, nullptr}};
        // Internal codes 50, 51, 52 and 58 map to service movements 2, 3, 6 and 28; the lookup
        // test finds 52 from movement 6, so the stored "06" is matched by value. Code 60 has no
        // movement.
        for (const auto& [codigo, pb] : instrucoes)
            inserir(c, "NORVA_FIN.INSTRUCAO_COBRANCA",
                    {{"CODIGO_INSTRUCAO_COBRANCA", codigo},
                     {"OCORRENCIA_PLUGBOLETO", pb ? QVariant(pb) : nulo()}});
        // The settlement settles the title at the bank.
        inserir(c, "NORVA_FIN.INSTRUCAO_BANCO",
                {{"ID_INSTRUCAO_BANCO", 1},
                 {"CODIGO_INSTRUCAO_COBRANCA", 52},
                 {"CODIGO_BANCO", kBanco},
                 {"CODIGO_INSTRUCAO", 6},
                 {"LIQUIDA_TITULO", 1}});
        // Both returns start with a NULL token, which reads back as an empty string; kRetorno gets
        // one only from a send or retornoNoServico.
        for (const int r : {kRetorno, kOutroRetorno})
            inserir(c, "NORVA_FIN.RETORNO",
                    {{"SEQUENCIAL_RETORNO", r},
                     {"CODIGO_EMPRESA", 1},
                     {"CODIGO_BANCO", kBanco},
                     {"SEQUENCIAL_CONTA_CORRENTE", kConta},
                     {"TOKEN_RETORNO_PLUGBOLETO", nulo()}});
        // instalarDialogs hands back the sink it replaces; TearDown reinstalls it, so each test's
        // recording sink does not stay active for later tests.
        dialogosAnteriores = instalarDialogs(dialogos);
    }
    void TearDown() override { instalarDialogs(dialogosAnteriores); }

    // Inserts a receivable worth 100, numbered NF plus the key, on kConta when its bank is kBanco
    // and on account 1 otherwise. dataBaixa marks it settled, and correspondente names the bank
    // collecting it for another, as title 2 of bank 999 is collected by kBanco in the lookup test.
    void titulo(int chave, const QVariant& numeroBanco, int banco = kBanco, int especie = 9,
                const QVariant& dataBaixa = nulo(), const QVariant& correspondente = nulo()) {
        inserir(*con, "NORVA_FIN.TITULO_RECEBER",
                {{"SEQUENCIAL_TITULO_RECEBER", chave},
                 {"NUMERO_TITULO", QStringLiteral("NF%1").arg(chave)},
                 {"CODIGO_EMPRESA", 1},
                 {"CODIGO_EMPRESA_LOCAL", 1},
                 {"CODIGO_CLIENTE", 1},
                 {"CODIGO_BANCO", banco},
                 {"BANCO_CORRESPONDENTE", correspondente},
                 {"SEQUENCIAL_CONTA_CORRENTE", banco == kBanco ? kConta : 1},
                 {"ID_ESPECIE_COBRANCA", especie},
                 {"VALOR", 100.0},
                 {"DATA_BAIXA", dataBaixa},
                 {"NUMERO_TITULO_BANCO", numeroBanco}});
    }

    // Reads one return's staged lines in insertion order by ID and copies every column into a map
    // keyed by its upper-case name, so checks read the same whatever case each engine reports.
    QList<Linha> linhas(int retorno = kRetorno) {
        Consulta q(*con, "SELECT * FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :r ORDER BY "
                         "ID_ARQUIVO_RETORNO");
        q.bind("r", retorno).exec();
        QList<Linha> r;
        while (q.next()) {
            Linha l;
            const QSqlRecord rec = q.registro();
            for (int i = 0; i < rec.count(); ++i) l.insert(rec.fieldName(i).toUpper(), q.valor(i));
            r << l;
        }
        return r;
    }
    // The stored token of kRetorno; tests compare it before and after failures to prove it is left
    // alone.
    QString token() { return BuscaTokenRetornoPlugBoleto(*con, kRetorno); }
    // The title's DESPESAS, or an invalid QVariant when no row matches; a conciliated bill with
    // other expenses fills it, while a bill without movements leaves it NULL.
    QVariant despesas(int titulo) {
        Consulta q(*con,
                   "SELECT DESPESAS FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :t");
        q.bind("t", titulo).exec();
        return q.next() ? q.valor(0) : QVariant();
    }
    // Return kRetorno of company 1, bank kBanco, account kConta: the same value for sending and
    // consulting.
    RetornoPlugBoleto retorno() const { return {kRetorno, 1, kBanco, kConta}; }
    // Consults retorno() through the fixture's service client; the options let tests inject
    // cancellation and progress callbacks.
    void consultar(const OpcoesConsultaPlugBoleto& opcoes = {}) {
        ConsultaRetornoPlugBoleto(*con, *servico.cliente(), retorno(), opcoes);
    }
    // A return the service already holds, as the token of kRetorno.
    void retornoNoServico(const QStringList& conciliados, const QList<QJsonObject>& naoConciliados = {}) {
        // registrarRetorno stores the conciliated ids and not conciliated titles in the service
        // and yields a protocol; saving it as the token makes the next consult fetch exactly that
        // return.
        GravaTokenRetornoPlugBoleto(*con, kRetorno,
                                    servico.servico->registrarRetorno(conciliados, naoConciliados));
    }

    teste::Instalacao inst;
    // Members are destroyed in reverse order, so the connection closes before the installation it
    // points into goes away.
    std::unique_ptr<Conexao> con;
    teste::ServicoDeTeste servico;
    // Records each dialog's text, kind and title, so tests can assert both what the user saw and
    // that nothing was shown.
    std::shared_ptr<DialogsRoteiro> dialogos = std::make_shared<DialogsRoteiro>();
    std::shared_ptr<Dialogs> dialogosAnteriores;
};

// A missing or NULL column reads as 0.0, which is how VALOR_BRUTO's expected zero is checked.
double num(const Linha& l, const char* c) {
    return l.value(c).toDouble();
}
// NULL prints as "<null>", keeping a NULL column apart from an empty string in the expectations.
QString txt(const Linha& l, const char* c) {
    return l.value(c).isNull() ? QStringLiteral("<null>") : l.value(c).toString();
}
QDate dia(const Linha& l, const char* c) {
    return paraData(l.value(c));
}

// A title the service did not conciliate, as it lists it.
QJsonObject naoConciliado(const QString& nossoNumero, const QString& codigo, bool pago,
                          const QJsonValue& credito = QJsonValue::Null) {
    // Amounts come in comma-decimal text: "150,25" is expected staged as VALOR_PAGO 150.25 and the
    // fee "2,10" as VALOR_DESPESA 2.10. The doubly encoded occurrence text is expected back as
    // plain "Liquidação".
    return {{"Ocorrencias", QJsonArray{DuploUtf8(QString::fromUtf8("Liquidação"))}},
            {"CodigoMovimento", codigo},
            {"TituloNossoNumero", nossoNumero},
            {"PagamentoValorPago", "150,25"},
            {"PagamentoData", "05/03/2026"},
            {"PagamentoRealizado", pago},
            {"PagamentoDataCredito", credito},
            {"TituloNumeroDocumento", "NF-77"},
            {"PagamentoValorTaxaCobranca", "2,10"},
            {"TituloIdentificacaoEmpresa", "CTRL-77"}};
}

// A settled, paid bill on kConta's agency and account, in the service's comma-decimal, day-first
// formats. The tests expect value 100.00, interest 1.20 as addition, discount 0.50, other expenses
// 3.40 as expense and 100.70 paid, with the printed number "09/" plus the nosso número staged as
// SEU_NUMERO.
BoletoSimulado boletoLiquidado(const QString& id, const QString& nossoNumero) {
    BoletoSimulado b;
    b.idIntegracao = id;
    b.nossoNumero = nossoNumero;
    b.nossoNumeroImpressao = "09/" + nossoNumero;
    b.numeroDocumento = "NF2";
    b.valor = "100,00";
    b.juros = "1,20";
    b.desconto = "0,50";
    b.outrasDespesas = "3,40";
    b.cedenteConta = "0102030";
    b.cedenteContaDV = "4";
    b.cedenteAgencia = "01234";
    b.cedenteAgenciaDV = "5";
    b.carteira = "09";
    b.dataEmissao = "01/02/2026";
    b.situacao = "LIQUIDADO";
    b.pagamentoRealizado = true;
    b.valorPago = "100,70";
    b.dataPagamento = "05/03/2026 10:15:00";
    return b;
}

// --- Sending ------------------------------------------------------------------------------------

TEST_P(RetornoPlugBoletoTeste, SendStoresTheProtocolAsTokenAndShowsSuccess) {
    // The accented letter makes the code page visible, since its Windows-1252 byte differs from
    // its UTF-8 bytes.
    const QString texto = QString::fromUtf8("02RETORNO01COBRANCA       JOSÉ\r\n1DETALHE\r\n9\r\n");
    EnviaArquivoRetornoPlugBoleto(*con, *servico.cliente(), retorno(), texto);

    // The protocol the service answered becomes kRetorno's token, while kOutroRetorno keeps none.
    EXPECT_EQ(token(), servico.servico->ultimoProtocolo());
    EXPECT_FALSE(token().isEmpty());
    EXPECT_EQ(BuscaTokenRetornoPlugBoleto(*con, kOutroRetorno), "");
    // The file travels as its bytes in the files' code page, Base64 in the one member "Arquivo".
    EXPECT_EQ(servico.servico->arquivo(token()), paraWindows1252(texto));
    // The send is the last request: a POST body holding only the Base64 of the Windows-1252 bytes.
    const auto& pedido = servico.servico->pedidos.last();
    EXPECT_EQ(pedido.alvo, "/api/v1/retornos");
    EXPECT_EQ(pedido.corpo, "{\"Arquivo\":\"" + paraWindows1252(texto).toBase64() + "\"}");
    // Exactly one information dialog with the success text; a second one or a different kind would
    // fail here.
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].texto, "Arquivo de Retorno Importado com sucesso.");
    EXPECT_EQ(dialogos->exibidas[0].tipo, informacao);
    EXPECT_EQ(dialogos->exibidas[0].titulo, "PlugBoleto");
}

TEST_P(RetornoPlugBoletoTeste, SendRefusedByTheServiceShowsItsAnswerAndKeepsTheToken) {
    GravaTokenRetornoPlugBoleto(*con, kRetorno, "ANTERIOR");
    // A 422 refusal: the service's body is quoted in an error dialog, the send ends with Abort
    // rather than a plain Erro, and the earlier token stays.
    servico.servico->programar(Rota::Envio, {Falha::Status, 422, "{\"_mensagem\":\"Arquivo já enviado\"}"});
    EXPECT_THROW(EnviaArquivoRetornoPlugBoleto(*con, *servico.cliente(), retorno(), "1\r\n"), Abort);
    EXPECT_EQ(token(), "ANTERIOR");
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].texto,
              QString::fromUtf8("Ocorreu o Erro {\"_mensagem\":\"Arquivo já enviado\"}"));
    EXPECT_EQ(dialogos->exibidas[0].tipo, erro);
    EXPECT_EQ(dialogos->exibidas[0].titulo, QString::fromUtf8(".:: Erro ::."));
}

TEST_P(RetornoPlugBoletoTeste, SendFailuresOfTheNetworkPropagateAndKeepTheToken) {
    GravaTokenRetornoPlugBoleto(*con, kRetorno, "ANTERIOR");
    const auto protocolo = [](const QByteArray& p) { return "{\"_dados\":{\"protocolo\":\"" + p + "\"}}"; };
    // Each script must make the send throw Erro with the token untouched: no answer, broken JSON,
    // a null protocol, a protocol of 201 characters or of 3 << 20 = 3,145,728 characters, and one
    // holding a space or an escaped newline.
    const ServicoSimulado::Roteiro roteiros[] = {{Falha::SemResposta},
                                                 {Falha::JsonQuebrado},
                                                 {Falha::Status, 200, "{\"_dados\":{\"protocolo\":null}}"},
                                                 // Too long for the column (and for an address), or not text.
                                                 {Falha::Status, 200, protocolo(QByteArray(201, 'A'))},
                                                 {Falha::Status, 200, protocolo(QByteArray(3 << 20, '7'))},
                                                 {Falha::Status, 200, protocolo("ABC 123")},
                                                 {Falha::Status, 200, protocolo("ABC\\n123")}};
    for (const auto& r : roteiros) {
        // Clearing before each programar leaves only one scripted failure active per attempt.
        servico.servico->limparFalhas();
        servico.servico->programar(Rota::Envio, r);
        EXPECT_THROW(EnviaArquivoRetornoPlugBoleto(*con, *servico.cliente(), retorno(), "1\r\n"), Erro);
        EXPECT_EQ(token(), "ANTERIOR");
    }
    // With the service stopped, the last attempt fails at connection and must keep the token as
    // well.
    servico.servico->parar();
    EXPECT_THROW(EnviaArquivoRetornoPlugBoleto(*con, *servico.cliente(), retorno(), "1\r\n"), Erro);
    EXPECT_EQ(token(), "ANTERIOR");
    // Unlike the 422 refusal, none of these failures shows a dialog; they only propagate.
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
}

// --- Consulting ---------------------------------------------------------------------------------

TEST_P(RetornoPlugBoletoTeste, TitlesNotConciliatedBecomeLinesMarkedN) {
    // The bank number "000000123" must match the service's 11-digit "00000000123", because the two
    // compare equal as numbers.
    titulo(1, "000000123");
    // An earlier line of the same nosso número in this return gives way; another return keeps its own.
    for (const int r : {kRetorno, kOutroRetorno})
        inserir(
            *con, "NORVA_FIN.ARQUIVO_RETORNO",
            {{"ID_ARQUIVO_RETORNO", 900 + r}, {"SEQUENCIAL_RETORNO", r}, {"NOSSO_NUMERO", "00000000123"}});
    // Two not conciliated titles: one with movement "06", paid and without a credit date; the
    // other with movement "3", unpaid, with its own credit date.
    retornoNoServico(
        {}, {naoConciliado("00000000123", "06", true), naoConciliado("555", "3", false, "07/03/2026")});
    consultar();

    const QList<Linha> l = linhas();
    // The earlier kRetorno line with the same nosso número is replaced, leaving 2 lines, while
    // kOutroRetorno's line of that number stays: 1 line.
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(linhas(kOutroRetorno).size(), 1);
    const Linha& a = l[0];
    EXPECT_EQ(txt(a, "CONCILIADO"), "N");
    EXPECT_EQ(a.value("SEQUENCIAL_TITULO_RECEBER").toInt(), 1); // equal as numbers
    EXPECT_EQ(a.value("CODIGO_OCORRENCIA").toInt(), 52);        // movement 06
    EXPECT_EQ(txt(a, "DESCRICAO_OCORRENCIA"), QString::fromUtf8("Liquidação"));
    EXPECT_EQ(a.value("EXECUTA_MOV_BANCARIO").toInt(), 1);
    EXPECT_EQ(a.value("EXECUTA_RET_INSTRUCAO").toInt(), 1);
    EXPECT_DOUBLE_EQ(num(a, "VALOR_PAGO"), 150.25);
    EXPECT_DOUBLE_EQ(num(a, "VALOR_DESPESA"), 2.10);
    // Lines of not conciliated titles leave title value, carteira and complement NULL.
    EXPECT_EQ(txt(a, "VALOR_TITULO"), "<null>");
    EXPECT_EQ(txt(a, "CARTEIRA_TITULO"), "<null>");
    EXPECT_EQ(txt(a, "COMPLEMENTO"), "<null>");
    EXPECT_EQ(txt(a, "SEU_NUMERO"), "CTRL-77");
    EXPECT_EQ(txt(a, "NUMERO_TITULO"), "NF-77");
    EXPECT_EQ(txt(a, "NOSSO_NUMERO"), "00000000123");
    // The return's account and agency, as integers.
    EXPECT_EQ(txt(a, "NUMERO_CONTA_CORRENTE"), "102030");
    EXPECT_EQ(txt(a, "DIGITO_CONTA_CORRENTE"), "4");
    EXPECT_EQ(txt(a, "NUMERO_AGENCIA"), "1234");
    EXPECT_EQ(txt(a, "DIGITO_AGENCIA"), "5");
    EXPECT_EQ(a.value("SEQUENCIAL_CONTA_CORRENTE").toInt(), kConta);
    EXPECT_EQ(a.value("SEQUENCIAL_CONTA_ORIGINAL").toInt(), kConta);
    EXPECT_EQ(dia(a, "DATA_OPERACAO"), QDate(2026, 3, 5));
    EXPECT_EQ(dia(a, "DATA_MOVIMENTO"), QDate(2026, 3, 5));
    EXPECT_EQ(dia(a, "DATA_CREDITO"), QDate(2026, 3, 5)); // null credit date: the payment's
    // Nosso número "555" matches no title, so the key is 0; movement 3 maps to 51, and being
    // unpaid it books no bank movement.
    const Linha& b = l[1];
    EXPECT_EQ(b.value("SEQUENCIAL_TITULO_RECEBER").toInt(), 0);
    EXPECT_EQ(b.value("CODIGO_OCORRENCIA").toInt(), 51);
    EXPECT_EQ(b.value("EXECUTA_MOV_BANCARIO").toInt(), 0);
    EXPECT_EQ(dia(b, "DATA_CREDITO"), QDate(2026, 3, 7));
    // Staging not conciliated titles shows no dialog.
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
}

TEST_P(RetornoPlugBoletoTeste, ABillWithMovementsGivesALineEachAndSetsTheTitlesExpenses) {
    titulo(2, "9000001");
    BoletoSimulado b = boletoLiquidado("B1", "9000001");
    // Movements 2, 6 and 28 map to 50, 52 and 58. The en dash and accents of the second
    // description are expected as "Liquidacao ? credito em conta", and the third movement has no
    // date.
    b.movimentos = {{2, QString::fromUtf8("Entrada Confirmada"), "01/02/2026", "1,50"},
                    {6, QString::fromUtf8("Liquidação – crédito em conta"), "05/03/2026 10:15:00", "0,00"},
                    {28, QString::fromUtf8("Débito de tarifas"), "", "2,00"}};
    servico.servico->registrarBoleto(b);
    retornoNoServico({"B1"});
    consultar();

    const QList<Linha> l = linhas();
    ASSERT_EQ(l.size(), 3);
    // A conciliated bill writes its other expenses, "3,40", into the title: 3.40.
    EXPECT_DOUBLE_EQ(despesas(2).toDouble(), 3.40);
    const int ocorrencias[] = {50, 52, 58};
    const char* descricoes[] = {"Entrada Confirmada", "Liquidacao ? credito em conta", "Debito de tarifas"};
    // A movement's value is kept as text in COMPLEMENTO, except that "0,00" leaves it NULL.
    const char* complementos[] = {"1,50", "<null>", "2,00"};
    const QDate movimentos[] = {QDate(2026, 2, 1), QDate(2026, 3, 5), QDate(2026, 2, 1)}; // empty: emission
    for (int i = 0; i < 3; ++i) {
        const Linha& x = l[i];
        EXPECT_EQ(x.value("CODIGO_OCORRENCIA").toInt(), ocorrencias[i]);
        EXPECT_EQ(txt(x, "DESCRICAO_OCORRENCIA"), QString::fromUtf8(descricoes[i]));
        EXPECT_EQ(txt(x, "COMPLEMENTO"), complementos[i]);
        EXPECT_EQ(dia(x, "DATA_MOVIMENTO"), movimentos[i]);
        EXPECT_EQ(txt(x, "CONCILIADO"), "S");
        EXPECT_EQ(x.value("SEQUENCIAL_TITULO_RECEBER").toInt(), 2);
        // Only the settlement books the payment.
        EXPECT_EQ(x.value("EXECUTA_MOV_BANCARIO").toInt(), i == 1 ? 1 : 0);
        EXPECT_DOUBLE_EQ(num(x, "VALOR_PAGO"), 100.70);
        EXPECT_DOUBLE_EQ(num(x, "VALOR_TITULO"), 100.00);
        EXPECT_DOUBLE_EQ(num(x, "VALOR_DESPESA"), 3.40);
        EXPECT_DOUBLE_EQ(num(x, "VALOR_ACRESCIMO"), 1.20);
        EXPECT_DOUBLE_EQ(num(x, "VALOR_DESCONTO"), 0.50);
        // Nothing in the bill fills VALOR_BRUTO, so it reads back as 0.
        EXPECT_DOUBLE_EQ(num(x, "VALOR_BRUTO"), 0.0);
        EXPECT_EQ(txt(x, "SEU_NUMERO"), "09/9000001");
        EXPECT_EQ(txt(x, "NOSSO_NUMERO"), "9000001");
        EXPECT_EQ(txt(x, "NUMERO_TITULO"), "NF2");
        EXPECT_EQ(txt(x, "NUMERO_CONTA_CORRENTE"), "102030");
        EXPECT_EQ(txt(x, "NUMERO_AGENCIA"), "1234");
        EXPECT_EQ(x.value("CARTEIRA_TITULO").toInt(), 9);
        EXPECT_EQ(dia(x, "DATA_OPERACAO"), QDate(2026, 3, 5));
        EXPECT_EQ(dia(x, "DATA_CREDITO"), QDate(2026, 3, 5)); // null credit date: the payment's date part
    }
    // The id goes in the query; a quote in it is removed.
    EXPECT_EQ(servico.servico->pedidos.last().alvo, "/api/v1/boletos?IdIntegracao=B1");
}

TEST_P(RetornoPlugBoletoTeste, ABillWithoutMovementsIsAnEntradaConfirmada) {
    titulo(2, "9000001");
    BoletoSimulado b = boletoLiquidado("B1", "9000001");
    // Registered but not settled: a single line, code 50, no bank movement, and DESPESAS stays
    // NULL.
    b.situacao = "REGISTRADO"; // paid but not settled: no bank movement for a conciliated bill
    b.dataPagamento.clear();
    b.dataCredito = "06/03/2026";
    servico.servico->registrarBoleto(b);
    retornoNoServico({"B1"});
    consultar();

    const QList<Linha> l = linhas();
    ASSERT_EQ(l.size(), 1);
    // Without a payment date both the movement date and the operation date fall back to the
    // current day.
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(txt(l[0], "DESCRICAO_OCORRENCIA"), "Entrada Confirmada");
    EXPECT_EQ(l[0].value("CODIGO_OCORRENCIA").toInt(), 50);
    EXPECT_EQ(dia(l[0], "DATA_MOVIMENTO"), hoje);
    EXPECT_EQ(dia(l[0], "DATA_OPERACAO"), hoje); // no payment date: today
    EXPECT_EQ(dia(l[0], "DATA_CREDITO"), QDate(2026, 3, 6));
    EXPECT_EQ(txt(l[0], "COMPLEMENTO"), "<null>");
    EXPECT_EQ(l[0].value("EXECUTA_MOV_BANCARIO").toInt(), 0);
    EXPECT_TRUE(despesas(2).isNull());
}

TEST_P(RetornoPlugBoletoTeste, BillsTheServiceWillNotGiveAreSkippedSilently) {
    titulo(2, "9000001");
    servico.servico->registrarBoleto(boletoLiquidado("B1", "9000001"));
    servico.servico->registrarBoleto(boletoLiquidado("B2", "9000002"));
    // B2 answers 500, and the id with a quote names no bill the service holds; both are skipped
    // without a dialog, so only B1 stages a line for title 2.
    servico.servico->programar(Rota::Boleto, {Falha::Status, 500}, "B2");
    retornoNoServico({"O'BRIEN", "B2", "B1"});
    consultar();

    ASSERT_EQ(linhas().size(), 1);
    EXPECT_EQ(linhas()[0].value("NOSSO_NUMERO").toString(), "9000001");
    QStringList alvos;
    for (const auto& p : servico.servico->pedidos) alvos << p.alvo;
    // The quote is removed from the id before it goes into the query string.
    EXPECT_TRUE(alvos.contains("/api/v1/boletos?IdIntegracao=OBRIEN")) << alvos.join(' ').toStdString();
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
}

TEST_P(RetornoPlugBoletoTeste, AnAnswerWithNoTitlesShowsTheServicesMessage) {
    // A return with no titles at all ends with one error dialog carrying the service's own
    // message, trailing space included, and stages nothing.
    retornoNoServico({}, {});
    consultar();
    EXPECT_TRUE(linhas().isEmpty());
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].texto,
              QString::fromUtf8(
                  "Ocorreu um Erro ao Tentar Consultar o Arquivo Nenhum título encontrado no arquivo. "));
    EXPECT_EQ(dialogos->exibidas[0].tipo, erro);
}

// A consult that ends early keeps the lines it wrote before the failure: the first bill's line stays,
// the second bill's lines up to the failure stay.
TEST_P(RetornoPlugBoletoTeste, ConsultEndingEarlyKeepsTheLinesWrittenBefore) {
    // Each case gives a trace name, how to break the second bill or its route, a fragment the
    // error message must contain, and how many lines must remain.
    const struct {
        const char* nome;
        std::function<void(ServicoSimulado&, BoletoSimulado& segundo)> preparar;
        const char* mensagem;
        int linhas;
    } casos[] = {
        {"instrução sem ocorrência",
         [](ServicoSimulado&, BoletoSimulado& b) {
             // Movement 2 of B2 stages first and movement 99 has no mapping, so 2 lines stay: B1's
             // and B2's Entrada. In every other case B2 fails before any of its lines, leaving
             // only B1's.
             b.movimentos = {{2, "Entrada", "01/02/2026", "0,00"}, {99, "?", "", "0,00"}};
         },
         "Verifique em Codigo Instrucao Cobranca, a Ocorrencia do Plug Boleto", 2},
        {"valor que não converte", [](ServicoSimulado&, BoletoSimulado& b) { b.valorPago = "100.70"; },
         "'100.70' não é um valor válido em \"PagamentoValorPago\" na resposta do PlugBoleto.", 1},
        {"data que não converte",
         [](ServicoSimulado&, BoletoSimulado& b) { b.extras.insert("PagamentoDataCredito", "2026-03-05"); },
         "'2026-03-05' não é uma data válida em \"PagamentoDataCredito\" na resposta do PlugBoleto.", 1},
        {"boleto sem resposta",
         [](ServicoSimulado& s, BoletoSimulado&) { s.programar(Rota::Boleto, {Falha::SemResposta}, "B2"); },
         "não respondeu em 300 ms", 1},
        {"boleto que não é JSON",
         [](ServicoSimulado& s, BoletoSimulado&) { s.programar(Rota::Boleto, {Falha::JsonQuebrado}, "B2"); },
         "não é um JSON válido", 1},
        {"conexão encerrada",
         [](ServicoSimulado& s, BoletoSimulado&) { s.programar(Rota::Boleto, {Falha::FechaConexao}, "B2"); },
         "encerrou a conexão", 1},
    };
    // Each case clears the staged lines and uses a fresh local service, so one case's scripted
    // failure cannot reach the next.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Consulta(*con, "DELETE FROM NORVA_FIN.ARQUIVO_RETORNO").exec();
        teste::ServicoDeTeste local;
        local.servico->registrarBoleto(boletoLiquidado("B1", "9000001"));
        BoletoSimulado segundo = boletoLiquidado("B2", "9000002");
        segundo.movimentos = {{2, "Entrada", "01/02/2026", "0,00"}};
        caso.preparar(*local.servico, segundo);
        local.servico->registrarBoleto(segundo);
        // The token points kRetorno at the local service's return of B1 then B2, which sets the
        // order the lines are written in.
        GravaTokenRetornoPlugBoleto(*con, kRetorno, local.servico->registrarRetorno({"B1", "B2"}, {}));
        try {
            ConsultaRetornoPlugBoleto(*con, *local.cliente(), retorno());
            // Reaching this line means the consult finished without the failure the case expects.
            ADD_FAILURE() << "no failure";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(caso.mensagem))) << e.what();
        }
        const QList<Linha> l = linhas();
        // An ASSERT leaves the whole test function, so a wrong count stops the remaining cases as
        // well.
        ASSERT_EQ(l.size(), caso.linhas);
        EXPECT_EQ(txt(l[0], "NOSSO_NUMERO"), "9000001");
    }
}

TEST_P(RetornoPlugBoletoTeste, ConsultFailuresBeforeAnyLineLeaveNone) {
    // The single not conciliated title would stage a line if the consult itself got through, so an
    // empty table proves it failed first.
    retornoNoServico({}, {naoConciliado("1", "2", false)});
    const QString protocolo = token();
    // A 404 on the consult surfaces as ErroHttpPlugBoleto, carrying the status and the service's
    // message.
    servico.servico->programar(Rota::Consulta,
                               {Falha::Status, 404, "{\"_mensagem\":\"Protocolo expirado\"}"});
    try {
        consultar();
        FAIL();
    } catch (const ErroHttpPlugBoleto& e) {
        EXPECT_EQ(e.status(), 404);
        EXPECT_TRUE(e.mensagem().contains("Protocolo expirado"));
    }
    servico.servico->limparFalhas();
    // A body of 4096 bytes against a configured limit of 1024 makes the consult throw Erro, with
    // no line written and the token kept.
    servico.cfg.limiteResposta = 1024;
    servico.servico->programar(Rota::Consulta, {Falha::CorpoGrande, 200, {}, 4096});
    EXPECT_THROW(consultar(), Erro);
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_EQ(token(), protocolo);

    // With an empty token the consult refuses at once, with the "not imported" message.
    GravaTokenRetornoPlugBoleto(*con, kRetorno, QString());
    try {
        consultar();
        FAIL();
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), QString::fromUtf8("Arquivo de Retorno não foi Importado, Verifique!"));
    }
}

TEST_P(RetornoPlugBoletoTeste, CancelStopsBetweenRequestsKeepingWhatWasWritten) {
    // Ids B1, B2 and B3 take nosso números 9000001, 9000002 and 9000003 from their second
    // character.
    for (const char* id : {"B1", "B2", "B3"})
        servico.servico->registrarBoleto(boletoLiquidado(id, QStringLiteral("900000%1").arg(id[1])));
    retornoNoServico({"B1", "B2", "B3"});
    int perguntas = 0;
    QList<std::pair<int, int>> progresso;
    OpcoesConsultaPlugBoleto opcoes;
    // Trace: question 1 precedes the consult, 2 precedes B1, and 3 returns true, so Abort comes
    // before B2. That leaves one line, two requests, and progress reported once as 1 of 3.
    opcoes.cancelado = [&] { return ++perguntas > 2; }; // the consult and the first bill go through
    opcoes.progresso = [&](int feitos, int total) { progresso.append({feitos, total}); };
    EXPECT_THROW(consultar(opcoes), Abort);
    EXPECT_EQ(linhas().size(), 1);
    EXPECT_EQ(servico.servico->pedidos.size(), 2);
    EXPECT_EQ(progresso, (QList<std::pair<int, int>>{{1, 3}}));
}

// The whole way: a CNAB 400 file sent, its titles matched by the service, the consult staging them.
TEST_P(RetornoPlugBoletoTeste, AFileSentAndConsultedStagesItsTitles) {
    // Title 3's "9000002" is reached from the file's "000009000002" by numeric equality; title 2's
    // number matches its text exactly.
    titulo(2, "000009000001");
    titulo(3, "9000002");
    BoletoSimulado b = boletoLiquidado("B1", "000009000001");
    // The service holds B1 unpaid and unsettled, so the settlement, its paid value and its fee
    // must come from the file's detail.
    b.situacao = "REGISTRADO", b.pagamentoRealizado = false, b.dataPagamento.clear();
    servico.servico->registrarBoleto(b);
    // Builds a 400-column CNAB detail: '1' at column 0, nosso número at 70, occurrence at 108 and
    // its date at 110, document at 116, value at 152, fee at 175, paid amount at 253 and credit
    // date at 295, with amounts in cents. "0000000010070" gives 100.70 and "0000000000210" gives
    // the "2,10" complement.
    const auto detalhe = [](const char* nossoNumero, const char* ocorrencia, const char* pago) {
        QByteArray l(400, ' ');
        l[0] = '1';
        l.replace(70, 12, nossoNumero);
        l.replace(108, 2, ocorrencia);
        l.replace(110, 6, "050326");
        l.replace(116, 10, "NF-DOC    ");
        l.replace(152, 13, "0000000010000");
        l.replace(175, 13, "0000000000210");
        l.replace(253, 13, pago);
        l.replace(295, 6, "060326");
        return QString::fromLatin1(l);
    };
    // Header '0' and trailer '9' records are blank 400-column lines around the two details, each
    // line ending in CRLF.
    const QString arquivo = QString(400, ' ').replace(0, 1, "0") + "\r\n" +
                            detalhe("000009000001", "06", "0000000010070") + "\r\n" +
                            detalhe("000009000002", "03", "0000000000000") + "\r\n" +
                            QString(400, ' ').replace(0, 1, "9") + "\r\n";
    EnviaArquivoRetornoPlugBoleto(*con, *servico.cliente(), retorno(), arquivo);
    consultar();

    const QList<Linha> l = linhas();
    // Occurrence 06 of title 2 stages as conciliated code 52 with a bank movement; occurrence 03
    // of title 3 stages as not conciliated code 51, "Entrada Rejeitada", with its document
    // trimmed.
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(txt(l[0], "CONCILIADO"), "S");
    EXPECT_EQ(l[0].value("SEQUENCIAL_TITULO_RECEBER").toInt(), 2);
    EXPECT_EQ(txt(l[0], "DESCRICAO_OCORRENCIA"), "Liquidacao");
    EXPECT_EQ(l[0].value("CODIGO_OCORRENCIA").toInt(), 52);
    EXPECT_EQ(l[0].value("EXECUTA_MOV_BANCARIO").toInt(), 1);
    EXPECT_DOUBLE_EQ(num(l[0], "VALOR_PAGO"), 100.70);
    EXPECT_EQ(txt(l[0], "COMPLEMENTO"), "2,10");
    EXPECT_EQ(dia(l[0], "DATA_CREDITO"), QDate(2026, 3, 6));
    EXPECT_EQ(txt(l[1], "CONCILIADO"), "N");
    EXPECT_EQ(l[1].value("SEQUENCIAL_TITULO_RECEBER").toInt(), 3); // equal as numbers
    EXPECT_EQ(l[1].value("CODIGO_OCORRENCIA").toInt(), 51);
    EXPECT_EQ(txt(l[1], "DESCRICAO_OCORRENCIA"), "Entrada Rejeitada");
    EXPECT_EQ(txt(l[1], "NUMERO_TITULO"), "NF-DOC");
}

// --- Lookups ------------------------------------------------------------------------------------

TEST_P(RetornoPlugBoletoTeste, TitleByNossoNumeroTriesDigitsThenThePrintedNumberThenTheText) {
    titulo(1, "00-0123");                           // digits of 123
    titulo(2, "77", 999, 9, nulo(), kBanco);        // another bank's title, we are its correspondent
    titulo(3, " ABC ", kBanco);                     // printed (bank prints): trimmed
    titulo(4, "XYZ", kBanco, 9, QDate(2026, 1, 5)); // settled: only the exact text finds it
    titulo(5, "00000000456", 237, 1);               // Bradesco rule when the company prints
    titulo(6, "ABC", 237);                          // not of the bank searched

    // The printed form for bank 237 comes from the engine's own routine, so the expectation
    // follows whatever that routine produces on each engine.
    QString impresso;
    {
        Consulta q(*con, "SELECT " + con->dialeto().rotina("NORVA_FIN.PKG_REMESSA.NUMERO_TITULO_BRADESCO") +
                             "('09', '00000000456')");
        q.exec();
        ASSERT_TRUE(q.next());
        impresso = q.valor(0).toString().trimmed();
    }
    ASSERT_FALSE(impresso.isEmpty());
    const struct {
        QString nossoNumero;
        int banco;
        int titulo;
    } casos[] = {
        {"123", kBanco, 1}, {"0000123", kBanco, 1}, {"77", kBanco, 2},
        {"ABC", kBanco, 3}, {"XYZ", kBanco, 4},     {"ABC", 341, 0},
        {"", kBanco, 0},    {"999", kBanco, 0},     {impresso, 237, 5},
    };
    // Rows cover digits only, a correspondent's title, printed text that is trimmed, a settled
    // title found only by exact text, bank 237's printing rule, and misses on another bank, an
    // empty number and an unknown one.
    for (const auto& c : casos)
        EXPECT_EQ(LocalizaTituloPorNossoNumero(*con, c.nossoNumero, c.banco), c.titulo)
            << c.nossoNumero.toStdString() << " / " << c.banco;

    // Every bank's printing rule runs on both engines over a title the company prints.
    const int bancos[] = {1,   104, 633, 229, 653, 246, 348, 224, 399, 637,
                          320, 707, 409, 453, 745, 353, 33,  4,   748};
    int chave = 100;
    // Keys start at 101, clear of the titles above.
    for (const int banco : bancos) titulo(++chave, "00000000789", banco, 1);
    for (const int banco : bancos)
        EXPECT_EQ(LocalizaTituloPorNossoNumero(*con, "SEM-DIGITOS", banco), 0) << banco;

    // BuscaTituloPorNumeroBanco matches only the exact stored text: "XYZ" finds settled title 4,
    // while "123" finds nothing even though title 1's digits are 123.
    EXPECT_EQ(BuscaTituloPorNumeroBanco(*con, "XYZ"), 4);
    EXPECT_EQ(BuscaTituloPorNumeroBanco(*con, "123"), 0); // exactly the text, no other rule
    EXPECT_EQ(BuscaInstrucaoOcorrenciaPlugBoleto(*con, 6), 52);
    EXPECT_EQ(BuscaInstrucaoOcorrenciaPlugBoleto(*con, 2), 50);
    // Movement 60 is not mapped by any instruction, so the lookup throws Erro instead of returning
    // 0.
    EXPECT_THROW(BuscaInstrucaoOcorrenciaPlugBoleto(*con, 60), Erro);
}

// TEST_P tests run only once the suite is instantiated; this instantiates it over the engines the
// fixture's motor() selects.
INSTANCIAR_MOTORES(RetornoPlugBoletoTeste);

} // namespace
