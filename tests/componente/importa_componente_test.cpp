// The return import through the collection component, with a stand-in component over the demo
// installation on both engines: what the component is told, how its occurrences become staged lines
// (keys from the control field, Caixa's second and third title search, dates, reasons, the settle flag),
// the log entry and the actions, and every way the import stops.
#include "componente_falso.h"

#include "processamento/importa_componente.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/utilitarios.h"
#include "support/banco_teste.h"
#include "text/dialogs.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_componente;

namespace {

// Demo accounts: Bradesco 12345-6 at agency 1234-5; Caixa 00000123-4 at agency 3320 (no digit), which
// does not check file names.
constexpr int kContaBradesco = 1;
constexpr int kContaCaixa = 4;

// layoutComponente maps the layout item and the bank code to the component's layout name: item 0
// gives SIGCB240 for Caixa (104) and FEBRABAN240 for Bradesco (237), item 1 gives CNAB400 for
// both, and items 2, 3 and -1 give no name.
TEST(LayoutComponente, PeloItemDoLayoutEPeloBanco) {
    struct Caso {
        int item;
        double banco;
        std::optional<QString> layout;
    };
    const Caso casos[] = {
        {0, 104, QStringLiteral("SIGCB240")},
        {0, 237, QStringLiteral("FEBRABAN240")},
        {1, 104, QStringLiteral("CNAB400")},
        {1, 237, QStringLiteral("CNAB400")},
        {2, 237, std::nullopt},
        {3, 104, std::nullopt},
        {-1, 237, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(layoutComponente(c.item, c.banco), c.layout) << c.item << " / " << c.banco;
}

// dataComponente reads the day/month/year text the component returns, trimmed and with an optional
// time. Impossible dates, other separators, an hour past 23 and incomplete or empty text give no
// date; with 2026 passed, two-digit years fall in 1976 to 2075, so 24 becomes 2024, 76 becomes
// 1976 and 75 becomes 2075.
TEST(DataComponente, TextoNoFormatoCurtoComOuSemHora) {
    struct Caso {
        const char* texto;
        QDate data; // invalid: no date
    };
    const Caso casos[] = {
        {"15/03/2024", QDate(2024, 3, 15)},
        {" 5/3/2024 ", QDate(2024, 3, 5)},
        {"18/03/2024 10:30:00", QDate(2024, 3, 18)},
        {"18/03/2024 9:05", QDate(2024, 3, 18)},
        {"15/03/24", QDate(2024, 3, 15)},
        {"15/03/76", QDate(1976, 3, 15)}, // the hundred years from 1976 to 2075
        {"15/03/75", QDate(2075, 3, 15)},
        {"29/02/2023", QDate()},
        {"31/02/2024", QDate()},
        {"2024-03-15", QDate()},
        {"15.03.2024", QDate()},
        {"15/03/2024 25:00", QDate()},
        {"15/3", QDate()},
        {"", QDate()},
        {"00/00/0000", QDate()},
    };
    for (const Caso& c : casos) {
        const auto d = dataComponente(QString::fromUtf8(c.texto), 2026);
        // value_or(QDate()) folds "no date" into an invalid QDate so both kinds of case compare
        // with one EXPECT_EQ.
        EXPECT_EQ(d.value_or(QDate()), c.data) << c.texto;
    }
}

// Fixture run once per engine: a generated demo installation, a connection, and a scripted dialogs
// object that records the boxes shown, plus helpers that stage a return, register a fake component
// and read back the staged lines and the log.
class ImportacaoComponente : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor(), {.gerar = true});
        con = teste::conectar(inst);
        dialogos = std::make_shared<DialogsRoteiro>();
        // instalarDialogs returns the dialogs it replaces; TearDown puts them back so the scripted
        // one does not reach other tests.
        dialogosAntes = instalarDialogs(dialogos);
    }
    void TearDown() override { instalarDialogs(dialogosAntes); }

    QVariant valor(const QString& sql, teste::Parametros b = {}) { return teste::valor(*con, sql, b); }
    void executar(const QString& sql, teste::Parametros b = {}) { teste::executar(*con, sql, b); }
    // DDL no engine prepares, run as it is.
    void ddl(const QString& sql) {
        QSqlQuery q(con->db());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    // A new return of the account with one line staged by an earlier import, a frame on it, and the
    // context the detail window fills from its account row and the register window.
    void preparar(int conta, int banco, const QString& nomeBanco, const QString& arquivo, int layout = 1) {
        // A fresh sequence value, so each test stages into a return of its own and linhas() and
        // log() see only that return.
        retorno = qint64(ProximoSequencial(*con, "NORVA_FIN.SQ_RETORNO"));
        executar("INSERT INTO NORVA_FIN.RETORNO (SEQUENCIAL_RETORNO, CODIGO_EMPRESA, CODIGO_BANCO,"
                 " SEQUENCIAL_CONTA_CORRENTE, EXCLUIDO) VALUES (:r, 1, :b, :c, 0)",
                 {{"r", retorno}, {"b", banco}, {"c", conta}});
        // The detail window is built over the connection and its record is filled by hand with the
        // return, bank, account and company.
        frame = std::make_unique<TF_ArquivoRetornoDetalhe>(*con);
        frame->registro.SEQUENCIAL_RETORNO = double(retorno);
        frame->registro.CODIGO_BANCO = banco;
        frame->registro.SEQUENCIAL_CONTA_CORRENTE = conta;
        frame->registro.CODIGO_EMPRESA = 1;
        frame->codigo_banco = banco;
        // The layout item handed to layoutComponente: 1 (the default) gives CNAB400, 0 gives
        // SIGCB240 for Caixa, 2 gives no name.
        frame->rgLayout = layout;
        // Only the name part reaches the component as its file; the directory it gets comes from
        // DiretorioRetorno below.
        frame->ArquivoImportado = QStringLiteral("/dados/retornos/") + arquivo;
        // One title search = one call of the locator's event hook; counted per control field.
        frame->processarEventos = [this] { ++buscasTitulo[frame->cdsRetorno.texto("SEU_NUMERO")]; };
        frame->abrirRetorno();
        // A line left by an earlier import, so each test can check whether the import replaces it
        // or keeps it.
        frame->cdsRetorno.append();
        frame->cdsRetorno.setCampo("SEU_NUMERO", QStringLiteral("ANTERIOR"));
        frame->cdsRetorno.setCampo("LINHA", 1);
        frame->cdsRetorno.post();

        contexto = std::make_unique<ContextoImportacaoComponente>(*frame);
        // value() throws std::bad_optional_access if the account row is missing, which fails the
        // test during setup.
        contexto->qryContaCorrente = lerContaComponente(*con, conta).value();
        contexto->DiretorioRetorno = QStringLiteral("/dados/retornos");
        contexto->codigoBanco = banco;
        contexto->nomeBanco = nomeBanco;
        // Each call is appended, so a test sees both the values and how many times the import
        // switched processing.
        contexto->habilitarProcessamento = [this](bool h) { habilitacoes << h; };
        contexto->aposRegistroLog = [this] { ++registrosLog; };
    }

    // Registers a component whose file holds these occurrences (or whose load fails with `falha`).
    std::unique_ptr<ComponenteRegistrado> registrar(std::vector<OcorrenciaFalsa> ocorrencias,
                                                    const QString& falha = {}) {
        // The occurrences and failure text are captured by value and each call builds a new
        // component, all sharing the fixture's historico, so creation and release counts add up
        // over several imports.
        return std::make_unique<ComponenteRegistrado>([this, ocorrencias, falha] {
            return std::make_unique<ComponenteFalso>(historico, ocorrencias, falha);
        });
    }

    // The staged lines of the return in the table, by LINHA, with upper-case column names.
    QList<QVariantMap> linhas() {
        Consulta q(*con,
                   "SELECT * FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :r ORDER BY LINHA");
        q.bind("r", retorno).exec();
        QList<QVariantMap> r;
        while (q.next()) {
            const QSqlRecord rec = q.registro();
            QVariantMap m;
            // Names are upper-cased so the same keys work on both engines; PostgreSQL reports
            // unquoted column names in lower case.
            for (int i = 0; i < rec.count(); ++i) m[rec.fieldName(i).toUpper()] = rec.value(i);
            r << m;
        }
        return r;
    }
    QVariant log(const char* coluna) {
        // One column of this return's log row; the tests read ID_LOG_RETORNO as null to tell that
        // no log row was written.
        return valor(QStringLiteral("SELECT %1 FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :r")
                         .arg(QLatin1String(coluna)),
                     {{"r", retorno}});
    }
    bool concluida() const {
        // The success box: the exact completion text, shown as an information box.
        return std::any_of(dialogos->exibidas.begin(), dialogos->exibidas.end(), [](const auto& e) {
            return e.texto == u"Processo de Importação de títulos do Arquivo concluído!" &&
                   e.tipo == informacao;
        });
    }

    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
    std::shared_ptr<DialogsRoteiro> dialogos;
    std::shared_ptr<Dialogs> dialogosAntes;
    qint64 retorno = 0;
    std::unique_ptr<TF_ArquivoRetornoDetalhe> frame;
    std::unique_ptr<ContextoImportacaoComponente> contexto;
    // Created with the fixture rather than with a component, so it is still readable after the
    // component is released.
    std::shared_ptr<Historico> historico = std::make_shared<Historico>();
    QHash<QString, int> buscasTitulo;
    QList<bool> habilitacoes;
    int registrosLog = 0;
};

// An occurrence with only the control field, account and bank number set; everything else keeps
// OcorrenciaFalsa's defaults: code 06, dates 15/03/2024 and 18/03/2024, zero values, not a
// payment.
OcorrenciaFalsa ocorrencia(const QString& controle, const QString& conta, const QString& nossoNumero) {
    OcorrenciaFalsa o;
    o.controle = controle;
    o.conta = conta;
    o.nossoNumero = nossoNumero;
    return o;
}

TEST_P(ImportacaoComponente, OcorrenciasViramLinhasDoRetorno) {
    preparar(kContaBradesco, 237, QStringLiteral("Banco Bradesco S.A."), QStringLiteral("CB150301.RET"));
    // Account key in 1-10, title key in 11-25 of the control field.
    OcorrenciaFalsa paga = ocorrencia(QStringLiteral("0000000001000000000000028"), {}, QStringLiteral("2"));
    paga.taxa = 1.5;
    paga.outras = 2.25;
    paga.pago = 100;
    paga.pagamento = true;
    paga.dataCredito = QStringLiteral("18/03/2024 10:30:00");
    paga.motivos = {MotivoFalso(QStringLiteral("Título pago em cartório")),
                    MotivoFalso(QStringLiteral("Tarifa"))};
    // No keys: the account by its number, the title not found, a date that does not convert.
    OcorrenciaFalsa recusada =
        ocorrencia(QStringLiteral("SEM CHAVES"), QStringLiteral("12345"), QStringLiteral("99999999"));
    recusada.codigo = QStringLiteral("3");
    recusada.dataOcorrencia = QStringLiteral("31/02/2024");
    // An empty credit date also leaves DATA_CREDITO null.
    recusada.dataCredito = QString();
    // Held until the test ends so the factory stays registered through the import.
    const auto registro = registrar({paga, recusada});

    ImportaRetornoComponente(*contexto);

    // Agency and account go to the component as number-digit, taken from the demo account row.
    EXPECT_EQ(historico->agencia, "1234-5");
    EXPECT_EQ(historico->conta, "12345-6");
    EXPECT_EQ(historico->diretorio, "/dados/retornos");
    EXPECT_EQ(historico->arquivo, "CB150301.RET");
    // rgLayout 1 with bank 237 gives CNAB400.
    EXPECT_EQ(historico->layout, QStringLiteral("CNAB400"));
    // Clear comes before the load, so nothing from an earlier load remains in the collection.
    EXPECT_EQ(historico->chamadas, QStringList({"Clear", "CarregaArquivosRetorno"}));
    EXPECT_EQ(historico->criados, 1);
    // The component was released before the import returned.
    EXPECT_EQ(historico->liberados, 1);

    // The earlier line is gone; one line per occurrence, numbered from 1.
    const QList<QVariantMap> l = linhas();
    ASSERT_EQ(l.size(), 2);
    // The window's dataset matches the table: the earlier ANTERIOR line is gone there too.
    EXPECT_EQ(frame->cdsRetorno.rowCount(), 2);
    const QVariantMap& a = l[0];
    EXPECT_EQ(a["LINHA"].toInt(), 1);
    EXPECT_EQ(a["SEU_NUMERO"].toString(), "0000000001000000000000028");
    EXPECT_EQ(a["NOSSO_NUMERO"].toString(), "2");
    EXPECT_EQ(a["SEQUENCIAL_TITULO_RECEBER"].toInt(), 28);
    EXPECT_EQ(a["SEQUENCIAL_CONTA_CORRENTE"].toInt(), kContaBradesco);
    EXPECT_EQ(a["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), kContaBradesco);
    EXPECT_TRUE(a["CODIGO_EMPRESA_BANCO"].isNull());
    EXPECT_EQ(a["CODIGO_OCORRENCIA"].toInt(), 6);
    // The default code 06 is stored as the number 6, with Liquidação as its description for this
    // bank.
    EXPECT_EQ(a["DESCRICAO_OCORRENCIA"].toString(), "Liquidação");
    EXPECT_EQ(paraData(a["DATA_MOVIMENTO"]), QDate(2024, 3, 15));
    EXPECT_EQ(paraData(a["DATA_CREDITO"]), QDate(2024, 3, 18));
    // VALOR_DESPESA sums the collection fee and the other expenses: 1.5 + 2.25 = 3.75.
    EXPECT_DOUBLE_EQ(a["VALOR_DESPESA"].toDouble(), 3.75);
    EXPECT_DOUBLE_EQ(a["VALOR_PAGO"].toDouble(), 100);
    // Reason descriptions are joined with a comma and a space, in collection order.
    EXPECT_EQ(a["MOTIVO_REJEICAO"].toString(), "Título pago em cartório, Tarifa");
    EXPECT_EQ(a["EXECUTA_RET_INSTRUCAO"].toInt(), 1);
    // Set on this line, a payment whose title was found; the second line, not a payment, gets 0.
    EXPECT_EQ(a["EXECUTA_MOV_BANCARIO"].toInt(), 1);
    EXPECT_FALSE(a["NUMERO_TITULO"].toString().isEmpty()); // completed from the title

    const QVariantMap& b = l[1];
    EXPECT_EQ(b["LINHA"].toInt(), 2);
    EXPECT_EQ(b["SEQUENCIAL_TITULO_RECEBER"].toInt(), 0);
    // With no account key, the line still gets the frame's account, found by the number 12345.
    EXPECT_EQ(b["SEQUENCIAL_CONTA_CORRENTE"].toInt(), kContaBradesco);
    EXPECT_EQ(b["CODIGO_OCORRENCIA"].toInt(), 3);
    EXPECT_TRUE(b["DATA_MOVIMENTO"].isNull());
    EXPECT_TRUE(b["DATA_CREDITO"].isNull());
    EXPECT_TRUE(b["MOTIVO_REJEICAO"].toString().isEmpty());
    EXPECT_EQ(b["EXECUTA_RET_INSTRUCAO"].toInt(), 1);
    EXPECT_EQ(b["EXECUTA_MOV_BANCARIO"].toInt(), 0);
    EXPECT_TRUE(b["OBS_IMPORTACAO"].toString().contains("não encontrado"))
        << b["OBS_IMPORTACAO"].toString().toStdString();
    // Only Caixa searches a title again.
    EXPECT_EQ(buscasTitulo.value("SEM CHAVES"), 1);

    // The progress bar runs over the occurrences read: both its maximum and its final position are
    // 2.
    EXPECT_EQ(frame->ProgressaoImportacao->maximo(), 2);
    EXPECT_EQ(frame->ProgressaoImportacao->posicao(), 2);
    // Processing is enabled exactly once, and the context keeps it enabled.
    EXPECT_EQ(habilitacoes, QList<bool>{true});
    EXPECT_TRUE(contexto->processamentoHabilitado);
    EXPECT_EQ(log("ARQUIVO").toString(), frame->ArquivoImportado);
    EXPECT_EQ(log("ESTRUTURA").toString(), "OK");
    EXPECT_EQ(log("REGISTROS").toInt(), 2);
    // REGISTROS counts the 2 staged lines while IMPORTADOS is still 0.
    EXPECT_EQ(log("IMPORTADOS").toInt(), 0);
    EXPECT_EQ(registrosLog, 1);
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_TRUE(concluida());
}

TEST_P(ImportacaoComponente, CaixaTomaAContaDoRetornoEBuscaOTituloPelosDigitos) {
    // A Caixa account with layout item 0, which gives SIGCB240.
    preparar(kContaCaixa, 104, QStringLiteral("Caixa Econômica Federal"), QStringLiteral("RET0301.RET"), 0);
    // A title of the Caixa account that has no bank number yet in the demo.
    const int semNumero = valor("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM NORVA_FIN.TITULO_RECEBER"
                                " WHERE SEQUENCIAL_CONTA_CORRENTE = :conta AND NUMERO_TITULO_BANCO = '.'",
                                {{"conta", kContaCaixa}})
                              .toInt();
    // The demo must hold such a title, or the check of the second search below would prove
    // nothing.
    ASSERT_GT(semNumero, 0);
    // Gives that title a 10-digit bank number; the DIGITO occurrence carries it with a check digit
    // appended.
    executar("UPDATE NORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '8765432101'"
             " WHERE SEQUENCIAL_TITULO_RECEBER = :titulo",
             {{"titulo", semNumero}});
    const auto registro = registrar({
        // The title key alone, in 1-11.
        ocorrencia(QStringLiteral("00000000013    LIVRE"), QStringLiteral("123"), QStringLiteral("2")),
        // The number with its check digit: found by its first 10 digits.
        ocorrencia(QStringLiteral("DIGITO"), {}, QStringLiteral("8765432101-7")),
        // Found by none of the three searches.
        ocorrencia(QStringLiteral("NENHUM"), {}, QStringLiteral("5550000000999")),
    });

    ImportaRetornoComponente(*contexto);

    // Caixa's agency has no check digit, so it goes out as 3320- with nothing after the dash.
    EXPECT_EQ(historico->agencia, "3320-");
    EXPECT_EQ(historico->conta, "00000123-4");
    EXPECT_EQ(historico->layout, QStringLiteral("SIGCB240"));
    const QList<QVariantMap> l = linhas();
    ASSERT_EQ(l.size(), 3);
    // Expected per line in LINHA order: title 13 from the title key in 1-11, semNumero from the
    // first 10 digits, and no title for the last.
    const int titulos[] = {13, semNumero, 0};
    const char* controles[] = {"00000000013    LIVRE", "DIGITO", "NENHUM"};
    // The searches add up line by line: the first line is found on the first search, the second on
    // the second, and the third tries all three and finds nothing.
    const int buscas[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(controles[i]);
        EXPECT_EQ(l[i]["SEQUENCIAL_TITULO_RECEBER"].toInt(), titulos[i]);
        // Every Caixa line takes the return's account, even the first, whose account field reads
        // 123.
        EXPECT_EQ(l[i]["SEQUENCIAL_CONTA_CORRENTE"].toInt(), kContaCaixa);
        EXPECT_EQ(l[i]["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), kContaCaixa);
        EXPECT_EQ(buscasTitulo.value(controles[i]), buscas[i]);
    }
    // NOSSO_NUMERO keeps the text as read, check digit included; only the search drops the digit.
    EXPECT_EQ(l[1]["NOSSO_NUMERO"].toString(), "8765432101-7");
}

TEST_P(ImportacaoComponente, RetornoProcessadoOuSemLinhasNaoHabilitaOProcessamento) {
    // A CNAB 444 account: no layout name for the component.
    preparar(kContaBradesco, 237, QStringLiteral("Banco Bradesco S.A."), QStringLiteral("CB150302.RET"), 2);
    {
        // An empty file. The braces release this registration before the second import registers
        // its own.
        const auto registro = registrar({});
        ImportaRetornoComponente(*contexto);
    }
    // With layout item 2 no layout name exists, so setLayout is never called.
    EXPECT_FALSE(historico->layout.has_value());
    // Nothing read: the earlier line stays (and can still be processed), and the user is told.
    ASSERT_EQ(linhas().size(), 1);
    EXPECT_EQ(linhas()[0]["SEU_NUMERO"].toString(), "ANTERIOR");
    // An import that read nothing writes no log row.
    EXPECT_TRUE(log("ID_LOG_RETORNO").isNull());
    EXPECT_FALSE(concluida());
    ASSERT_FALSE(dialogos->exibidas.isEmpty());
    EXPECT_TRUE(
        dialogos->exibidas.last().texto.startsWith("Nenhum título foi importado do arquivo \"CB150302.RET\""))
        << dialogos->exibidas.last().texto.toStdString();
    EXPECT_TRUE(
        dialogos->exibidas.last().texto.endsWith("As linhas já carregadas no retorno foram mantidas."));

    // The first import, reading nothing, still enabled processing (true). With the return marked
    // processed, the second import leaves one line and disables processing (false).
    contexto->PROCESSADO = 1;
    const auto registro = registrar({ocorrencia(QStringLiteral("0000000001000000000000028"), {}, {})});
    ImportaRetornoComponente(*contexto);
    EXPECT_EQ(linhas().size(), 1);
    EXPECT_EQ(habilitacoes, (QList<bool>{true, false}));
    EXPECT_FALSE(contexto->processamentoHabilitado);
}

TEST_P(ImportacaoComponente, NomeForaDoPadraoNaoCriaOComponente) {
    preparar(kContaBradesco, 237, QStringLiteral("Banco Bradesco S.A."), QStringLiteral("XX150301.RET"));
    const auto registro = registrar({ocorrencia(QStringLiteral("0000000001000000000000028"), {}, {})});

    // The name does not carry the bank's registered prefix, so the import warns and aborts with
    // Abort.
    EXPECT_THROW(ImportaRetornoComponente(*contexto), Abort);

    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].texto,
              "Nome do arquivo fora do padrão para o Banco Bradesco S.A..\r"
              "Verifique os prefixos e extensões de retorno, cadastrados no Banco.");
    EXPECT_EQ(dialogos->exibidas[0].tipo, alerta);
    // No component was created: the name is checked before the factory is called.
    EXPECT_EQ(historico->criados, 0);
    const QList<QVariantMap> l = linhas();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0]["SEU_NUMERO"].toString(), "ANTERIOR");
    EXPECT_TRUE(log("ID_LOG_RETORNO").isNull());
    EXPECT_TRUE(habilitacoes.isEmpty());
}

TEST_P(ImportacaoComponente, SemComponenteOImportNaoMexeNasLinhas) {
    struct Caso {
        const char* nome;
        // Returns the registration to hold during the case, or null to register nothing.
        std::function<std::unique_ptr<ComponenteRegistrado>()> registrar;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"não registrado", [] { return std::unique_ptr<ComponenteRegistrado>(); },
         "O componente de cobrança \"CobreBemX.ContaCorrente\" não está registrado nesta instalação."},
        {"falha ao criar",
         [] {
             return std::make_unique<ComponenteRegistrado>([]() -> std::unique_ptr<ComponenteCobranca> {
                 throw Erro(QStringLiteral("classe inválida"));
             });
         },
         "Não foi possível criar o componente de cobrança \"CobreBemX.ContaCorrente\":\nclasse inválida"},
        {"fábrica sem componente",
         [] {
             return std::make_unique<ComponenteRegistrado>(
                 [] { return std::unique_ptr<ComponenteCobranca>(); });
         },
         "Não foi possível criar o componente de cobrança \"CobreBemX.ContaCorrente\"."},
    };
    preparar(kContaBradesco, 237, QStringLiteral("Banco Bradesco S.A."), QStringLiteral("CB150301.RET"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Destroyed at the end of each iteration, so every case starts from the registry as it was
        // before.
        const auto registro = c.registrar();
        try {
            ImportaRetornoComponente(*contexto);
            ADD_FAILURE() << "importou sem componente";
        } catch (const Erro& e) {
            // Only the start is compared, since the message may go on past the part checked.
            EXPECT_TRUE(e.mensagem().startsWith(QString::fromUtf8(c.mensagem))) << e.what();
        }
        const QList<QVariantMap> l = linhas();
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l[0]["SEU_NUMERO"].toString(), "ANTERIOR");
        EXPECT_TRUE(log("ID_LOG_RETORNO").isNull());
        // Each failure reaches the caller as an Erro, without any box shown.
        EXPECT_TRUE(dialogos->exibidas.isEmpty());
    }
}

TEST_P(ImportacaoComponente, ArquivoQueOComponenteNaoLeChegaAoChamador) {
    preparar(kContaBradesco, 237, QStringLiteral("Banco Bradesco S.A."), QStringLiteral("CB150301.RET"));
    // The load records its call and then throws Arquivo inválido.
    const auto registro = registrar({ocorrencia(QStringLiteral("0000000001000000000000028"), {}, {})},
                                    QStringLiteral("Arquivo inválido"));
    try {
        ImportaRetornoComponente(*contexto);
        ADD_FAILURE() << "a falha do componente não chegou ao chamador";
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), "Arquivo inválido");
    }
    // The earlier lines stay; nothing new is staged or logged.
    const QList<QVariantMap> l = linhas();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0]["SEU_NUMERO"].toString(), "ANTERIOR");
    // The window's dataset also keeps only the earlier line.
    EXPECT_EQ(frame->cdsRetorno.rowCount(), 1);
    // The component is released even though its load threw.
    EXPECT_EQ(historico->liberados, 1);
    EXPECT_TRUE(log("ID_LOG_RETORNO").isNull());
    EXPECT_FALSE(concluida());
}

TEST_P(ImportacaoComponente, LinhaQueFalhaFicaDeForaInteira) {
    // A trigger that refuses the insert of the line whose SEU_NUMERO is FALHA, written in each
    // engine's trigger syntax.
    if (motor() == Motor::SQLite) {
        ddl("CREATE TRIGGER NORVA_FIN.TG_TESTE_LINHA BEFORE INSERT ON ARQUIVO_RETORNO"
            " WHEN NEW.SEU_NUMERO = 'FALHA' BEGIN SELECT RAISE(ABORT, 'linha recusada'); END");
    } else {
        ddl("CREATE FUNCTION norva_fin.tg_teste_linha() RETURNS TRIGGER LANGUAGE plpgsql AS"
            " $$ BEGIN RAISE EXCEPTION 'linha recusada'; END; $$");
        ddl("CREATE TRIGGER tg_teste_linha BEFORE INSERT ON norva_fin.arquivo_retorno FOR EACH ROW"
            " WHEN (NEW.seu_numero = 'FALHA') EXECUTE FUNCTION norva_fin.tg_teste_linha()");
    }
    preparar(kContaBradesco, 237, QStringLiteral("Banco Bradesco S.A."), QStringLiteral("CB150301.RET"));
    // This occurrence throws from NossoNumero while it is read: a failure in the component, not in
    // the database.
    OcorrenciaFalsa ilegivel = ocorrencia(QStringLiteral("ILEGIVEL"), {}, {});
    ilegivel.falhar = true;
    const auto registro = registrar({
        ocorrencia(QStringLiteral("0000000001000000000000028"), {}, {}),
        ocorrencia(QStringLiteral("FALHA"), {}, {}),
        ilegivel,
        ocorrencia(QStringLiteral("0000000001000000000000037"), {}, {}),
    });

    ImportaRetornoComponente(*contexto);

    const QList<QVariantMap> l = linhas();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0]["LINHA"].toInt(), 1);
    EXPECT_EQ(l[1]["LINHA"].toInt(), 4);
    EXPECT_EQ(l[1]["SEQUENCIAL_TITULO_RECEBER"].toInt(), 37);
    // The dataset drops the failed lines too, leaving its last row at LINHA 4.
    ASSERT_EQ(frame->cdsRetorno.rowCount(), 2);
    frame->cdsRetorno.last();
    EXPECT_EQ(frame->cdsRetorno.inteiro("LINHA"), 4);
    // The database refusal and the unreadable occurrence each count as one cancelled line: 2.
    EXPECT_EQ(frame->estatistica.linhasCanceladas, 2);
    // No transaction is left open after a line's insert fails.
    EXPECT_FALSE(con->emTransacao());
    // REGISTROS counts only the 2 lines kept.
    EXPECT_EQ(log("REGISTROS").toInt(), 2);
    // Nothing is said about the dropped lines.
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_TRUE(concluida());
}

// Runs every TEST_P of the fixture once on each engine.
INSTANCIAR_MOTORES(ImportacaoComponente);

} // namespace
