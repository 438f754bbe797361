// A file staged a group of lines at a time stages the same rows, value for value, as the same file
// staged line by line; a row the database refuses in the middle of a group costs that row only.
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "session/conexao.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

struct Importado {
    QList<QVariantMap> linhas;
    EstatisticaImportacao estatistica;
    QStringList mensagens;
};

// Lines that take every way of the locators and of the completion: the title by its key, by the bank
// number as digits, by the printed number; an unknown key; settled, discounted and rebate titles; accounts
// by key, by the company's code, with a credit account, an account rule or caucionada; an occurrence the
// host does not know; dates and amounts the reader cannot read.
QList<DetalheBradesco> variantes() {
    QList<DetalheBradesco> v;
    auto mais = [&](auto mudar) {
        DetalheBradesco d;
        mudar(d);
        v << d;
    };
    mais([](DetalheBradesco&) {});
    mais([](DetalheBradesco& d) { d.chaveTitulo = 999999; });
    mais([](DetalheBradesco& d) { d.chaveTitulo = 999999, d.nossoNumero = "99999"; });
    mais([](DetalheBradesco& d) { d.chaveTitulo = 0, d.nossoNumero = "77"; });
    mais([](DetalheBradesco& d) { d.chaveTitulo = TituloBaixado; });
    mais([](DetalheBradesco& d) { d.chaveTitulo = TituloDesconto, d.pago = 9000; });
    mais([](DetalheBradesco& d) { d.chaveTitulo = TituloAbatimento; });
    mais([](DetalheBradesco& d) { d.chaveConta = ContaCaucionada; });
    mais([](DetalheBradesco& d) { d.chaveConta = ContaComCredito; });
    mais([](DetalheBradesco& d) { d.chaveConta = ContaComRegra, d.ocorrencia = 2; });
    mais([](DetalheBradesco& d) { d.chaveConta = 0, d.chaveTitulo = 0; });
    mais([](DetalheBradesco& d) { d.chaveConta = 4242, d.identificacao = "00000000000000000"; });
    mais([](DetalheBradesco& d) { d.ocorrencia = 99; });
    mais([](DetalheBradesco& d) { d.movimento = "999999", d.credito = "ABCDEF"; });
    mais([](DetalheBradesco& d) { d.ocorrencia = 3, d.motivos = "0305"; });
    mais([](DetalheBradesco& d) { d.despesa1 = 150, d.pago = 99999; });
    return v;
}

class ImportacaoEmGrupos : public FixtureRetorno {
protected:
    // `linhas` details of the variants in turn, staged one way or the other.
    Importado importar(int linhas, bool grupos) {
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        const QList<DetalheBradesco> v = variantes();
        QStringList arquivoLinhas{cabecalhoBradesco(QStringLiteral("160324"))};
        for (int i = 0; i < linhas; ++i) {
            DetalheBradesco d = v[i % v.size()];
            d.sequencia = i + 2;
            arquivoLinhas << d.linha();
        }
        arquivoLinhas << trailer(linhas + 2);
        dialogos->exibidas.clear();
        emGrupos = grupos;
        auto f = frame(237, ContaSemValidacao);
        f->ArquivoImportado = arquivo("CB150301.RET", arquivoLinhas);
        TF_ArquivoRetornoDetalhe* form = f.get();
        leitorRetorno(QStringLiteral("ex_importa_retorno_cobranca_bradesco"))(&form);
        Importado r{linhasGravadas(), f->estatistica, {}};
        for (const auto& e : dialogos->exibidas) r.mensagens << e.texto;
        // Keys come from the sequence, whichever way: the rows are compared by their contents.
        for (QVariantMap& m : r.linhas) m.remove("ID_ARQUIVO_RETORNO");
        return r;
    }

    void mesmasLinhas(const Importado& grupos, const Importado& linhaALinha) {
        ASSERT_EQ(grupos.linhas.size(), linhaALinha.linhas.size());
        for (qsizetype i = 0; i < grupos.linhas.size(); ++i) {
            SCOPED_TRACE(i);
            for (auto it = linhaALinha.linhas[i].begin(); it != linhaALinha.linhas[i].end(); ++it)
                EXPECT_EQ(grupos.linhas[i].value(it.key()), it.value()) << it.key().toStdString();
        }
        EXPECT_EQ(grupos.estatistica.linhasLidas, linhaALinha.estatistica.linhasLidas);
        EXPECT_EQ(grupos.estatistica.linhasGravadas, linhaALinha.estatistica.linhasGravadas);
        EXPECT_EQ(grupos.estatistica.linhasCanceladas, linhaALinha.estatistica.linhasCanceladas);
        EXPECT_EQ(grupos.estatistica.titulosEncontrados, linhaALinha.estatistica.titulosEncontrados);
        EXPECT_EQ(grupos.estatistica.contasEncontradas, linhaALinha.estatistica.contasEncontradas);
        EXPECT_EQ(grupos.estatistica.comObservacao, linhaALinha.estatistica.comObservacao);
        EXPECT_EQ(grupos.mensagens.join(u'|').toStdString(), linhaALinha.mensagens.join(u'|').toStdString());
    }
};

TEST_P(ImportacaoEmGrupos, MesmasLinhasQueLinhaALinha) {
    // Two whole groups and a part of a third.
    const int linhas = 1100;
    const Importado grupos = importar(linhas, true);
    const Importado linhaALinha = importar(linhas, false);
    mesmasLinhas(grupos, linhaALinha);

    // The variants did take different ways.
    QSet<QString> observacoes;
    int semTitulo = 0;
    for (const QVariantMap& m : grupos.linhas) {
        observacoes.insert(m["OBS_IMPORTACAO"].toString());
        if (m["SEQUENCIAL_TITULO_RECEBER"].toDouble() == 0) ++semTitulo;
    }
    EXPECT_GE(observacoes.size(), 3);
    EXPECT_GT(semTitulo, 0);
    EXPECT_GT(grupos.estatistica.linhasCanceladas, 0); // the rebate title's lines
    EXPECT_LT(semTitulo, grupos.linhas.size());
}

TEST_P(ImportacaoEmGrupos, LinhaRecusadaPeloBancoNaoLevaAsOutras) {
    if (con->motor() == Motor::SQLite) {
        executar("CREATE TRIGGER NORVA_FIN.RECUSA_LINHA BEFORE INSERT ON ARQUIVO_RETORNO"
                 " WHEN NEW.LINHA = 600 BEGIN SELECT RAISE(ABORT, 'linha recusada'); END");
    } else {
        // Not a statement the server prepares.
        QSqlQuery q(con->db());
        ASSERT_TRUE(
            q.exec("CREATE FUNCTION norva_fin.recusa_linha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                   " IF NEW.linha = 600 THEN RAISE EXCEPTION 'linha recusada'; END IF; RETURN NEW; END $$"));
        ASSERT_TRUE(q.exec("CREATE TRIGGER recusa_linha BEFORE INSERT ON norva_fin.arquivo_retorno"
                           " FOR EACH ROW EXECUTE FUNCTION norva_fin.recusa_linha()"));
    }
    const int linhas = 1100;
    const Importado grupos = importar(linhas, true);
    const Importado linhaALinha = importar(linhas, false);
    mesmasLinhas(grupos, linhaALinha);
    for (const QVariantMap& m : grupos.linhas) EXPECT_NE(m["LINHA"].toInt(), 600);
    EXPECT_EQ(grupos.linhas.size() + grupos.estatistica.linhasCanceladas, linhas);
    EXPECT_EQ(grupos.linhas.last()["LINHA"].toInt(), linhas + 1);
}

} // namespace

INSTANCIAR_MOTORES(ImportacaoEmGrupos);
