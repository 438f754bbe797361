// Bank files written by other programs (a folder outside the repository, COBRANCA_VALIDACAO or the
// team's shared corpus): every reader stages the returns of its banks and refuses every other file, and
// the Bradesco, Banco do Brasil, Itaú, Santander and Sicredi readers stage what those files hold. Skipped
// when the folder is not there.
#include "fixture_retorno.h"
#include "retorno/arquivo_texto.h"
#include "retorno/despacho.h"
#include "retorno/leitor_cnab400.h"
#include "session/consulta.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

QDir pastaValidacao() {
    const QString p = qEnvironmentVariable("COBRANCA_VALIDACAO", "/work/shared/validation");
    return QDir(p);
}

// What the corpus says of each file.
QJsonArray manifestoValidacao() {
    QFile f(pastaValidacao().filePath("manifest.json"));
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).array();
}

class ValidacaoRetorno : public FixtureRetorno {
protected:
    void SetUp() override {
        if (!pastaValidacao().exists("files")) GTEST_SKIP() << "sem a pasta de validação";
        FixtureRetorno::SetUp();
    }
    QStringList arquivos(const QString& filtro = "*") {
        QDir d = pastaValidacao();
        d.cd("files");
        QStringList r;
        for (const QString& n : d.entryList({filtro}, QDir::Files, QDir::Name)) r << d.filePath(n);
        return r;
    }
    // Reads with the name check off (the corpus names are not the banks' patterns).
    void ler(const QString& caminho, const QString& leitor, int banco = 237) {
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        auto f = frame(banco, ContaSemValidacao);
        f->ArquivoImportado = caminho;
        TF_ArquivoRetornoDetalhe* form = f.get();
        leitorRetorno(leitor)(&form);
        cancelados = f->estatistica.linhasCanceladas;
    }
    int cancelados = 0;
};

TEST_P(ValidacaoRetorno, TodoLeitorLeTodoArquivo) {
    const QJsonArray manifesto = manifestoValidacao();
    QMap<QString, int> linhasEsperadas;
    for (const auto& v : manifesto)
        linhasEsperadas.insert(QFileInfo(v.toObject()["file"].toString()).fileName(),
                               v.toObject()["line_count"].toInt());
    const QStringList todos = arquivos();
    ASSERT_FALSE(todos.isEmpty());
    for (const QString& caminho : todos) {
        retorno::ArquivoTexto a(caminho);
        if (linhasEsperadas.contains(QFileInfo(caminho).fileName())) {
            EXPECT_EQ(a.contarLinhas(), linhasEsperadas[QFileInfo(caminho).fileName()])
                << caminho.toStdString();
        }
        // A reader stages the CNAB 400 returns of its banks and refuses everything else (other banks'
        // returns, CNAB 240 files, remittances) before staging anything.
        const QString nome = QFileInfo(caminho).fileName();
        const int banco = nome.left(3).toInt();
        const bool retorno400 = nome.mid(3, 9) == u"_400_ret_";
        for (const retorno::DescritorLeitor& d : retorno::leitoresCnab400()) {
            // A reader of the return's own bank takes the register's (237 in `ler`).
            const bool doBanco =
                retorno400 &&
                (d.bancoDoRegistro ? banco == 237
                                   : banco == d.bancoNome || banco == d.bancoTitulo || banco == d.bancoConta);
            bool recusado = false;
            dialogos->exibidas.clear();
            // A reader that asks about the file's account goes on.
            dialogos->respostas = {BotaoSim};
            try {
                ler(caminho, d.exportacao);
            } catch (const Abort&) {
                recusado = true;
            }
            EXPECT_EQ(recusado, !doBanco) << caminho.toStdString() << " " << d.exportacao.toStdString();
            if (recusado) {
                ASSERT_EQ(dialogos->exibidas.size(), 1);
                EXPECT_TRUE(dialogos->exibidas[0].texto.startsWith("Arquivo não é um retorno "));
                EXPECT_TRUE(linhasGravadas().isEmpty());
            }
            // The banks' amounts and dates read as such (Kobold's own layout only borrows Itaú's file
            // names: an Itaú file has other fields where Kobold reads its dates).
            const bool proprio = d.exportacao == u"ex_importa_retorno_cobranca_kobold";
            for (const QVariantMap& r : proprio ? QList<QVariantMap>() : linhasGravadas())
                EXPECT_FALSE(r["OBS_IMPORTACAO"].toString().contains(u"inválid"))
                    << caminho.toStdString() << " " << d.exportacao.toStdString() << " "
                    << r["OBS_IMPORTACAO"].toString().toStdString();
            EXPECT_EQ(cancelados, 0) << caminho.toStdString() << " " << d.exportacao.toStdString();
        }
    }
}

// The CNAB 240 returns: the generic reader on the file's own bank, and Sicoob's reader on Sicoob's, stage
// one row per title (blanks cut at the end of the records, or one more, change nothing).
TEST_P(ValidacaoRetorno, Cnab240) {
    const QJsonArray manifesto = manifestoValidacao();
    QMap<QString, int> titulos;
    for (const auto& v : manifesto)
        titulos.insert(QFileInfo(v.toObject()["file"].toString()).fileName(),
                       v.toObject()["record_type_counts"].toObject()["3T"].toInt());
    const QStringList todos = arquivos("*_240_ret_*");
    ASSERT_FALSE(todos.isEmpty());
    for (const QString& caminho : todos) {
        const QString nome = QFileInfo(caminho).fileName();
        const int banco = nome.left(3).toInt();
        QStringList leitores{"ex_importa_retorno_cobranca_cnab240"};
        if (banco == 756) leitores << "ex_importa_retorno_cobranca_sicoob";
        for (const QString& leitor : leitores) {
            SCOPED_TRACE((nome + " " + leitor).toStdString());
            executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
            dialogos->exibidas.clear();
            auto f = frame(banco, ContaSemValidacao);
            f->ArquivoImportado = caminho;
            f->rgLayout = 0;
            TF_ArquivoRetornoDetalhe* form = f.get();
            leitorRetorno(leitor)(&form);
            EXPECT_TRUE(dialogos->exibidas.isEmpty());
            EXPECT_EQ(f->estatistica.linhasCanceladas, 0);
            const QList<QVariantMap> rows = linhasGravadas();
            EXPECT_EQ(rows.size(), titulos.value(nome));
            for (int i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i]["LINHA"].toInt(), i + 1);
                EXPECT_FALSE(rows[i]["OBS_IMPORTACAO"].toString().contains(u"inválid"))
                    << rows[i]["OBS_IMPORTACAO"].toString().toStdString();
            }
        }
    }
}

TEST_P(ValidacaoRetorno, BradescoCnab400) {
    for (const QString& caminho : arquivos("237_400_ret*")) {
        ler(caminho, "ex_importa_retorno_cobranca_bradesco");
        const QList<QVariantMap> rows = linhasGravadas();
        ASSERT_EQ(rows.size(), 7) << caminho.toStdString();
        QMap<int, int> ocorrencias;
        for (const QVariantMap& r : rows) ++ocorrencias[r["CODIGO_OCORRENCIA"].toInt()];
        EXPECT_EQ(ocorrencias, (QMap<int, int>{{2, 1}, {6, 1}, {17, 5}}));
        // The second detail (line 3).
        const QVariantMap& r = rows[1];
        EXPECT_EQ(r["LINHA"].toInt(), 3);
        EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2012, 4, 11));
        EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 5.0);
        EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "00000000009");
    }
}

TEST_P(ValidacaoRetorno, BancoDoBrasilCnab400) {
    for (const QString& caminho : arquivos("001_400_ret*")) {
        ler(caminho, "ex_importa_retorno_cobranca_brasil", 1);
        const QList<QVariantMap> rows = linhasGravadas();
        ASSERT_EQ(rows.size(), 1) << caminho.toStdString();
        const QVariantMap& r = rows[0];
        EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "11122450000000290");
        EXPECT_EQ(r["CODIGO_OCORRENCIA"].toInt(), 6);
        EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2015, 9, 8));
        EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2015, 9, 10));
        EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 25.0);
    }
}

// The file's trailer names no account (zeros): the reader asks, and staged on "yes" the one detail reads
// as the bank wrote it.
TEST_P(ValidacaoRetorno, SicrediCnab400) {
    for (const QString& caminho : arquivos("748_400_ret*")) {
        dialogos->respostas = {BotaoSim};
        ler(caminho, "ex_importa_retorno_cobranca_sicredi", 748);
        const QList<QVariantMap> rows = linhasGravadas();
        ASSERT_EQ(rows.size(), 1) << caminho.toStdString();
        const QVariantMap& r = rows[0];
        EXPECT_EQ(r["LINHA"].toInt(), 2);
        EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "00000162000015");
        EXPECT_EQ(r["CODIGO_OCORRENCIA"].toInt(), 2);
        EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2016, 11, 11));
        EXPECT_TRUE(r["DATA_CREDITO"].isNull());
        EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 100.0);
        EXPECT_EQ(r["MOTIVO_REJEICAO"].toString(), "");
    }
}

// The fees go back into the paid value; the reasons of an occurrence 06 line have no text.
TEST_P(ValidacaoRetorno, ItauCnab400) {
    for (const QString& caminho : arquivos("341_400_ret*")) {
        ler(caminho, "ex_importa_retorno_cobranca_itau_jan00", 341);
        const QList<QVariantMap> rows = linhasGravadas();
        ASSERT_EQ(rows.size(), 4) << caminho.toStdString();
        const QVariantMap& r = rows[0];
        EXPECT_EQ(r["LINHA"].toInt(), 2);
        EXPECT_EQ(r["SEU_NUMERO"].toString(), "1A");
        EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "00231327");
        EXPECT_EQ(r["CODIGO_OCORRENCIA"].toInt(), 6);
        EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2013, 6, 20));
        EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2013, 6, 21));
        EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 3.33);
        EXPECT_DOUBLE_EQ(r["VALOR_DESCONTO"].toDouble(), 176.45);
        EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 213.30);
        EXPECT_EQ(r["MOTIVO_REJEICAO"].toString(), "");
    }
}

// Santander keeps the movement date in DATA_OPERACAO; Banespa does not.
TEST_P(ValidacaoRetorno, SantanderCnab400) {
    for (const QString& caminho : arquivos("033_400_ret*"))
        for (const char* leitor :
             {"ex_importa_retorno_cobranca_santander", "ex_importa_retorno_cobranca_banespa"}) {
            ler(caminho, QLatin1String(leitor), 33);
            const QList<QVariantMap> rows = linhasGravadas();
            ASSERT_EQ(rows.size(), 1) << caminho.toStdString() << " " << leitor;
            const QVariantMap& r = rows[0];
            EXPECT_EQ(r["LINHA"].toInt(), 2);
            EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "00000019");
            EXPECT_EQ(r["CODIGO_OCORRENCIA"].toInt(), 2);
            EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2016, 10, 20));
            EXPECT_TRUE(r["DATA_CREDITO"].isNull());
            EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 100.0);
            EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 0.0);
            if (QByteArray(leitor).endsWith("santander"))
                EXPECT_EQ(paraData(r["DATA_OPERACAO"]), QDate(2016, 10, 20));
            else
                EXPECT_TRUE(r["DATA_OPERACAO"].isNull());
        }
}

INSTANCIAR_MOTORES(ValidacaoRetorno);

} // namespace
