// The inspection over what the writers write from the demonstration data: every account's writer reads back
// clean with its own tables, and each kind of fault planted in a good file is reported at its record.
#include "db/remessa_consulta.h"
#include "inspecao/inspecao.h"
#include "remessa/catalogo.h"
#include "remessa/servicos.h"
#include "session/erros.h"
#include "support/banco_teste.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cobranca;

namespace {

struct Janela : TF_ArquivoRemessaDetalhe {
    db::RemessaCnab400 dados;
    QString arquivo;
    int layout = LayoutCnab400;
    DataSetRemessa& qryRemessaCNAB400() override { return dados; }
    int rgLayoutItemIndex() const override { return layout; }
    QString NomeArquivoRemessa() const override { return arquivo; }
};

class InspecaoDemonstracao : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor(), {.gerar = true, .titulos = 120});
        con = teste::conectar(inst);
        // The writers' look-ups in the host database (an address, a bill's notes) on the test's connection.
        anteriores = remessa::instalarServicosRemessa(remessa::servicosDaConexao(*con));
    }
    void TearDown() override { remessa::instalarServicosRemessa(anteriores); }
    // The account's open titles (none: an empty result) written by `escritor` (the account's own when
    // empty) at `item` (the account's own when -2). The titles are put in a remittance once per account.
    QByteArray remessa(int conta, const QString& escritor = {}, int item = -2) {
        const db::ContaRemessa k = db::lerContaRemessa(*con, conta);
        if (!remessas.contains(conta)) {
            int linhas = 0;
            const qint64 r = db::prepararRemessa(*con, k, &linhas);
            remessas.insert(conta, linhas == 0 ? 0 : r);
        }
        if (remessas.value(conta) == 0) return {}; // no open title: nothing a bank would be sent
        Janela janela;
        janela.layout = item == -2 ? k.layout : item;
        janela.dados.abrir(*con, k.banco, remessas.value(conta));
        janela.arquivo = pasta.filePath(QStringLiteral("%1.REM").arg(conta));
        TF_ArquivoRemessaDetalhe* p = &janela;
        remessa::escritorRemessa(escritor.isEmpty() ? k.escritor : escritor)(&p);
        QFile f(janela.arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QMap<int, qint64> remessas;
    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
    QTemporaryDir pasta;
    std::shared_ptr<remessa::ServicosRemessa> anteriores;
};

TEST_P(InspecaoDemonstracao, OArquivoDeCadaContaSaiLimpo) {
    int contas = 0;
    for (int conta = 1;; ++conta) {
        db::ContaRemessa k;
        try {
            k = db::lerContaRemessa(*con, conta);
        } catch (const Erro&) {
            break;
        }
        const QByteArray bytes = remessa(conta);
        if (bytes.isEmpty()) continue; // no titles, or the writer refuses this account's data
        ++contas;
        const inspecao::Inspecao i = inspecao::inspecionar(bytes, {.escritor = k.escritor});
        EXPECT_TRUE(i.limpo()) << conta << " " << k.escritor.toStdString() << "\n"
                               << inspecao::comoTabela(i).toStdString();
        EXPECT_EQ(i.sentido, u"remessa");
        EXPECT_GE(i.registros.size(), 3u);
    }
    EXPECT_GT(contas, 10);
}

// Every field of a record comes from the writer's table: positions contiguous, the record covered.
TEST_P(InspecaoDemonstracao, OsCamposCobremORegistro) {
    const inspecao::Inspecao i = inspecao::inspecionar(remessa(5), {.escritor = "santander"});
    for (const inspecao::RegistroLido& r : i.registros) {
        int proxima = 1;
        for (const inspecao::CampoLido& c : r.campos) {
            EXPECT_EQ(c.de, proxima) << r.numero << " " << c.nome.toStdString();
            proxima = c.ate + 1;
        }
        EXPECT_EQ(proxima, 401) << r.numero;
    }
    const inspecao::CampoLido& valor = i.registros[1].campos[0];
    EXPECT_EQ(valor.nome, u"literal \"1\"");
}

TEST_P(InspecaoDemonstracao, CadaFalhaNoSeuRegistro) {
    const QByteArray boa = remessa(5, "santander"); // header, details, trailer: 400 + CR LF each
    QList<QByteArray> registros = boa.split('\n');
    registros.removeLast();
    for (QByteArray& r : registros) r.chop(1);
    const int n = int(registros.size());
    ASSERT_GE(n, 5);
    const QByteArray valorTotal = registros[n - 1].mid(7, 13);

    auto montar = [](const QList<QByteArray>& rs) {
        QByteArray b;
        for (const QByteArray& r : rs) b += r + "\r\n";
        return b;
    };
    auto trocar = [&](int registro, int de, const QByteArray& texto) {
        QList<QByteArray> rs = registros;
        rs[registro - 1].replace(de - 1, texto.size(), texto);
        return montar(rs);
    };
    QList<QByteArray> trocados = registros;
    trocados.swapItemsAt(n - 1, n - 2);
    QByteArray semFim = montar(registros);
    semFim.chop(2);
    QByteArray lf = montar(registros);
    lf.remove(402 + 400, 1); // the CR of record 2
    QList<QByteArray> curto = registros;
    curto[1].chop(1);

    const struct {
        const char* falha;
        QByteArray arquivo;
        QString linha; // what the report says
    } casos[] = {
        {"valor com letra", trocar(2, 127, "00000001A4551"),
         QStringLiteral("Registro 2: campo VALOR (127–139) não é numérico: \"00000001A4551\"")},
        {"data que não é data", trocar(3, 121, "320126"),
         QStringLiteral("Registro 3: campo DATA_VENCIMENTO (121–126) não é uma data: \"320126\"")},
        {"literal", trocar(1, 3, "REMESSX"),
         QStringLiteral("Registro 1: campo literal \"REMESSA\" (3–9) não confere: \"REMESSX\"")},
        {"nome do banco", trocar(1, 80, "X"),
         QStringLiteral(
             "Registro 1: campo texto \"033SANTANDER\" (77–94) não confere: \"033XANTANDER      \"")},
        {"brancos", trocar(2, 98, "AB"),
         QStringLiteral("Registro 2: campo brancos (98–101) não está em branco: \"AB  \"")},
        {"sequência", trocar(3, 395, "000009"),
         QStringLiteral(
             "Registro 3: campo SEQUENCIAL_LINHA (395–400) fora de sequência: 9, e o registro é o 3 do "
             "arquivo.")},
        {"total de linhas", trocar(n, 2, "000099"),
         QStringLiteral("Registro %1: campo TOTAL_LINHAS (2–7) fora de sequência: 99, e o registro é o %1 do "
                        "arquivo.")
             .arg(n)},
        {"valor total", trocar(n, 8, QByteArray(13, '0')),
         QStringLiteral("Registro %1: campo VALOR_TOTAL_TITULOS (8–20) diz 0,00, mas os títulos somam %2.")
             .arg(n)
             .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                      .toString(valorTotal.toLongLong() / 100.0, 'f', 2))},
        {"fora de ordem", montar(trocados),
         QStringLiteral("Registro %1: \"detalhe\" fora de ordem: vem depois do registro \"trailer\".")
             .arg(n)},
        {"sem trailer no fim", montar(trocados),
         QStringLiteral("Registro %1: o arquivo não termina por um trailer (\"detalhe\").").arg(n)},
        {"registro curto", montar(curto),
         QStringLiteral("Registro 2: tem 399 caracteres; o registro \"detalhe\" tem 400.")},
        {"fim de linha LF", lf, QStringLiteral("Registro 2: fim de linha LF em vez de CR LF.")},
        {"sem fim de linha", semFim, QStringLiteral("Registro %1: termina sem fim de linha (CR LF).").arg(n)},
        {"tipo desconhecido", trocar(2, 1, "5"),
         QStringLiteral("Registro 2: tipo de registro \"5\" (posição 1) não está no leiaute santander.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falha);
        const inspecao::Inspecao i = inspecao::inspecionar(c.arquivo, {.escritor = "santander"});
        EXPECT_FALSE(i.limpo());
        QStringList todas = i.problemasArquivo;
        for (const inspecao::RegistroLido& r : i.registros) todas += r.problemas;
        EXPECT_TRUE(todas.contains(c.linha)) << c.linha.toStdString() << "\n"
                                             << todas.join('\n').toStdString();
    }
    EXPECT_TRUE(inspecao::inspecionar(boa, {.escritor = "santander"}).limpo());
}

// The file itself tells its writer when one table reads it better than any other; when several read it
// differently and as well, the inspection names them and asks.
TEST_P(InspecaoDemonstracao, DetectaOEscritorOuPede) {
    const inspecao::Inspecao caixa = inspecao::inspecionar(remessa(4));
    EXPECT_EQ(caixa.tabela, u"caixa");
    EXPECT_EQ(caixa.leiaute, u"CNAB 400");
    EXPECT_TRUE(caixa.limpo());
    try {
        inspecao::inspecionar(remessa(5, "santander"));
        FAIL() << "santander e santanderV2_0 leem o arquivo de formas diferentes";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(u"santander, santanderV2_0")) << e.what();
        EXPECT_TRUE(e.mensagem().contains(u"--escritor NOME")) << e.what();
    }
}

INSTANCIAR_MOTORES(InspecaoDemonstracao);

} // namespace
