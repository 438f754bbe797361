#pragma once
// What the writer tests share: a job in memory writing into a temporary folder, the scripted message
// box, the file read back record by record, and expected records put together from position tables.
#include "remessa/catalogo.h"
#include "remessa/dataset_memoria.h"
#include "remessa/servicos.h"
#include "session/erros.h"
#include "text/dialogs.h"
#include "text/windows1252.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace teste_remessa {

// A job row as (column, value) pairs, in the order the test lists them.
using Valores = QList<std::pair<QString, QString>>;

// `base` with the values of `diferencas` in place of its own.
inline Valores mais(Valores base, const Valores& diferencas) {
    for (const auto& [coluna, valor] : diferencas)
        for (auto& par : base)
            if (par.first == coluna) par.second = valor;
    return base;
}

// One field of an expected record: positions as in the bank's table, and the text expected there.
struct Trecho {
    int de;
    int ate;
    QString texto;
};

// The record made of `trechos`, which must run contiguously from position 1 to `comprimento`, each as
// wide as its positions.
inline QString registro(int comprimento, const std::vector<Trecho>& trechos) {
    QString r;
    for (const Trecho& t : trechos) {
        EXPECT_EQ(t.de, r.size() + 1) << "trecho " << t.de << "-" << t.ate << " fora de ordem";
        EXPECT_EQ(t.texto.size(), t.ate - t.de + 1)
            << "trecho " << t.de << "-" << t.ate << ": \"" << t.texto.toStdString() << "\"";
        r += t.texto;
    }
    EXPECT_EQ(r.size(), comprimento);
    return r;
}

// `base` with the texts of some positions replaced (each as wide as its positions).
inline QString com(QString base, const std::vector<Trecho>& trechos) {
    for (const Trecho& t : trechos) {
        EXPECT_EQ(t.texto.size(), t.ate - t.de + 1) << "trecho " << t.de << "-" << t.ate;
        EXPECT_LE(t.ate, base.size());
        base.replace(t.de - 1, t.ate - t.de + 1, t.texto);
    }
    return base;
}

inline QString brancos(int n) {
    return QString(n, u' ');
}
inline QString zerados(int n) {
    return QString(n, u'0');
}
// The text followed by spaces up to n.
inline QString esq(const QString& t, int n) {
    return t + QString(std::max<qsizetype>(0, n - t.size()), u' ');
}
// The text after zeros up to n.
inline QString dir(const QString& t, int n) {
    return QString(std::max<qsizetype>(0, n - t.size()), u'0') + t;
}

// Answers of the host database's look-ups, kept in memory; every call is recorded.
class ServicosFalsos : public cobranca::remessa::ServicosRemessa {
public:
    QMap<qint64, QString> observacoes; // by title
    QMap<qint64, QString> falhas;      // a look-up of the observation that failed, by title
    QMap<QString, QString> digitos;    // Kobold check digit by title number
    QMap<qint64, QString> mensagens;   // by title
    QStringList chamadas;

    Observacao observacaoBoleto(qint64 banco, qint64 titulo, double abatimento) override {
        chamadas.append(QStringLiteral("observacao %1 %2 %3").arg(banco).arg(titulo).arg(abatimento));
        return {observacoes.value(titulo), falhas.value(titulo)};
    }
    QString digitoKobold(const QString& numero) override {
        chamadas.append(QStringLiteral("kobold ") + numero);
        if (!digitos.contains(numero)) throw cobranca::Erro(QStringLiteral("NUMERO_TITULO_KOBOLD falhou"));
        return digitos.value(numero);
    }
    std::optional<QString> mensagemBoleto(qint64 titulo) override {
        chamadas.append(QStringLiteral("mensagem %1").arg(titulo));
        if (!mensagens.contains(titulo)) return std::nullopt;
        return mensagens.value(titulo);
    }
};

class TesteRemessa : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        roteiro = std::make_shared<cobranca::DialogsRoteiro>();
        anterior = cobranca::instalarDialogs(roteiro);
        job.arquivo = pasta.filePath("REMESSA.TXT");
        servicos = std::make_shared<ServicosFalsos>();
        servicosAnteriores = cobranca::remessa::instalarServicosRemessa(servicos);
    }
    void TearDown() override {
        cobranca::instalarDialogs(anterior);
        cobranca::remessa::instalarServicosRemessa(servicosAnteriores);
    }

    void executar(const char* variante) {
        EscritorRemessa_t f = cobranca::remessa::escritorRemessa(QString::fromLatin1(variante));
        ASSERT_NE(f, nullptr) << variante;
        cobranca::TF_ArquivoRemessaDetalhe* p = &job;
        f(&p);
        EXPECT_EQ(p, &job);
    }

    QByteArray bytes() const {
        QFile f(job.arquivo);
        if (!f.open(QIODevice::ReadOnly)) return QByteArray();
        return f.readAll();
    }

    // The file's records; every one must end in CR LF unless the file is expected to end mid-record.
    QStringList registros(bool terminaEmFimDeLinha = true) const {
        const QByteArray b = bytes();
        if (terminaEmFimDeLinha) {
            EXPECT_TRUE(b.isEmpty() || b.endsWith("\r\n")) << "o arquivo não termina em CR LF";
        }
        QStringList r;
        qsizetype inicio = 0;
        while (inicio < b.size()) {
            qsizetype fim = b.indexOf("\r\n", inicio);
            if (fim < 0) fim = b.size();
            r.append(cobranca::deWindows1252(QByteArrayView(b).sliced(inicio, fim - inicio)));
            inicio = fim + 2;
        }
        return r;
    }

    // A writer of "o Banco X" refuses the CNAB 240 item and any other it does not write: one error box,
    // an empty file.
    void esperarRecusasDeLayout(const char* variante, const QString& designacao) {
        for (const auto& [item, texto] :
             {std::pair{0, QStringLiteral("Layout \"CNAB240\" não disponível para ") + designacao + u'.'},
              std::pair{2, QStringLiteral("Layout não disponível para ") + designacao + u'.'}}) {
            roteiro->exibidas.clear();
            job.layout = item;
            executar(variante);
            EXPECT_EQ(mensagens(), QStringList{texto}) << variante;
            EXPECT_TRUE(bytes().isEmpty()) << variante;
        }
    }

    QStringList mensagens() const {
        QStringList m;
        for (const auto& e : roteiro->exibidas) m.append(e.texto);
        return m;
    }

    // The records `variante` writes for a job of the one row `linha`.
    QStringList umaLinha(const char* variante, const Valores& linha) {
        job.dados.limpar();
        job.dados.adicionarLinha(linha);
        executar(variante);
        return registros();
    }

    // Items 0 and 2 refused by each variant with the catalogue's wording for `designacao` ("o Banco
    // Safra"): one error box, an empty file, a normal return.
    void recusasDeLayout(std::initializer_list<const char*> variantes, const QString& designacao) {
        for (const char* variante : variantes)
            for (int item : {0, 2}) {
                roteiro->exibidas.clear();
                job.layout = item;
                executar(variante);
                ASSERT_EQ(roteiro->exibidas.size(), 1) << variante << " " << item;
                EXPECT_EQ(roteiro->exibidas[0].texto,
                          (item == 0 ? QStringLiteral("Layout \"CNAB240\" não disponível para %1.")
                                     : QStringLiteral("Layout não disponível para %1."))
                              .arg(designacao));
                EXPECT_EQ(roteiro->exibidas[0].tipo, cobranca::erro);
                EXPECT_TRUE(QFile::exists(job.arquivo));
                EXPECT_TRUE(bytes().isEmpty()) << variante << " " << item;
            }
        job.layout = cobranca::LayoutCnab400;
    }

    // Compares record by record, pointing at the first differing position.
    static void compararRegistros(const QStringList& obtidos, const QStringList& esperados) {
        ASSERT_EQ(obtidos.size(), esperados.size());
        for (qsizetype i = 0; i < esperados.size(); ++i) {
            const QString& o = obtidos[i];
            const QString& e = esperados[i];
            if (o == e) continue;
            qsizetype p = 0;
            while (p < o.size() && p < e.size() && o[p] == e[p]) ++p;
            ADD_FAILURE() << "registro " << i + 1 << ", posição " << p + 1 << ":\n  obtido:   \""
                          << o.mid(p, 40).toStdString() << "\" (" << o.size()
                          << " caracteres)\n  esperado: \"" << e.mid(p, 40).toStdString() << "\" ("
                          << e.size() << " caracteres)";
        }
    }

    // Items 0 and 2 are refused with the writer's wording ("a Factoring NA") and leave the file empty.
    void verificarRecusaDeLayout(const char* escritor, const char* nome) {
        for (int item : {0, 2}) {
            SCOPED_TRACE(std::string(escritor) + " item " + std::to_string(item));
            roteiro->exibidas.clear();
            job.layout = item;
            executar(escritor);
            const QString n = QString::fromUtf8(nome);
            EXPECT_EQ(mensagens(), QStringList{item == 0 ? "Layout \"CNAB240\" não disponível para " + n + "."
                                                         : "Layout não disponível para " + n + "."});
            EXPECT_EQ(bytes(), QByteArray());
        }
    }

    QTemporaryDir pasta;
    cobranca::TrabalhoRemessaMemoria job;
    std::shared_ptr<cobranca::DialogsRoteiro> roteiro;
    std::shared_ptr<cobranca::Dialogs> anterior;
    std::shared_ptr<ServicosFalsos> servicos;
    std::shared_ptr<cobranca::remessa::ServicosRemessa> servicosAnteriores;
};

} // namespace teste_remessa
