/*
 * Tests the export of a grid to a binary .xls workbook. planilhaDoGrid turns a model and its view
 * into a PlanilhaXls, which is read back by teste::lerXls and, when installed, by Python's xlrd.
 * ExportaGridExcel is driven by a scripted Dialogs that answers the save dialog and the overwrite
 * question and records every message shown. DialogsQt is checked by opening its real message boxes
 * and reading them from a timer. Roteiro swaps the Dialogs for one scope, and Grade builds the
 * sample grid the export tests share.
 */
#include "components/dialogs_qt.h"
#include "components/exporta_grid.h"
#include "leitor_xls.h"
#include "session/erros.h"
#include "text/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace cobranca;

namespace {

// An unreadable or missing file gives an empty array, which never equals expected content.
QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Installs a scripted Dialogs for one test and puts the previous one back.
struct Roteiro {
    // Members initialize in declaration order, so d exists before antes installs it.
    std::shared_ptr<DialogsRoteiro> d = std::make_shared<DialogsRoteiro>();
    std::shared_ptr<Dialogs> antes = instalarDialogs(d);
    ~Roteiro() { instalarDialogs(antes); }
};

// The grid of the tests: captions, a text with accents and quotes, numbers, a date, an empty cell; one
// hidden column and one moved column, as a person may leave them.
struct Grade {
    // Starts with five columns and no rows; rows are appended by the lambda.
    QStandardItemModel modelo{0, 5};
    QTableView view;
    Grade() {
        modelo.setHorizontalHeaderLabels({"Código", "Nome", "Oculta", "Valor", "Vencimento"});
        auto linha = [&](QVariant cod, QString nome, QVariant valor, QVariant venc) {
            QList<QStandardItem*> itens;
            // The third column always holds x and is hidden, so it must never appear in the
            // export. Values go in EditRole so their types (integer, double, date, invalid) reach
            // the export.
            for (const QVariant& v : {cod, QVariant(nome), QVariant("x"), valor, venc}) {
                auto* i = new QStandardItem;
                i->setData(v, Qt::EditRole);
                itens << i;
            }
            modelo.appendRow(itens);
        };
        linha(1, "JOSÉ D'ÁVILA \"ME\"", 1234.5, QDate(2026, 12, 15));
        // The empty name and the invalid date supply the empty-cell cases.
        linha(2, "", -0.01, QVariant());
        linha(3, "Ação & Cia <b>", 0, QDate(1999, 12, 31));
        view.setModel(&modelo);
        view.setColumnHidden(2, true);
        // The section moves to visual position 1, so with column 2 hidden the export order is
        // Código, Vencimento, Nome, Valor.
        view.horizontalHeader()->moveSection(4, 1); // Vencimento shown second
    }
};

} // namespace

TEST(PlanilhaXls, GridVoltaComoFoiMostrado) {
    Grade g;
    QTemporaryDir dir;
    const QString arq = dir.filePath("grid.xls");
    planilhaDoGrid(g.modelo, &g.view).gravar(arq);
    const teste::PastaXls p = teste::lerXls(ler(arq));
    // Four rows are the header plus three data rows; four columns are five minus the hidden one.
    EXPECT_EQ(p.linhas, 4);
    EXPECT_EQ(p.colunas, 4);
    const QStringList titulos = {"Código", "Vencimento", "Nome", "Valor"};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(p.valor(0, c).toString(), titulos[c]);
    EXPECT_EQ(p.valor(1, 0).toDouble(), 1);
    // 15/12/2026 is day 46371 of the spreadsheet calendar.
    EXPECT_EQ(p.valor(1, 1).toDouble(), 46371);
    // The date is a number with a date format, while the money value is a plain number.
    EXPECT_TRUE(p.ehData(1, 1));
    EXPECT_EQ(p.valor(1, 2).toString(), "JOSÉ D'ÁVILA \"ME\"");
    EXPECT_EQ(p.valor(1, 3).toDouble(), 1234.5);
    EXPECT_FALSE(p.ehData(1, 3));
    // An invalid value writes no cell at all, but an empty string is still written as a text cell.
    EXPECT_FALSE(p.valor(2, 1).isValid()); // no date: empty cell
    EXPECT_EQ(p.valor(2, 2).toString(), "");
    EXPECT_EQ(p.valor(2, 3).toDouble(), -0.01);
    EXPECT_EQ(p.valor(3, 1).toDouble(), 36525);
    EXPECT_EQ(p.valor(3, 2).toString(), "Ação & Cia <b>");
}

TEST(PlanilhaXls, TabelaDeTextosLongaContinuaEmVariosRegistros) {
    // Enough distinct texts to overflow one record many times, some split in the middle of their
    // characters, one longer than a cell holds, and a repeated text stored once.
    PlanilhaXls p;
    QList<QString> esperados;
    for (int i = 0; i < 3000; ++i) {
        // Lengths cycle from 0 to 96 copies of one of three accented characters, so many texts
        // need more than one byte per character and some are split inside a record.
        const QString t = QString("linha %1 ").arg(i) + QString(i % 97, QChar(0x00E7 + i % 3));
        esperados << t;
        p.adicionarLinha({t, "repetido", i});
    }
    const QString enorme(40000, QChar('Z'));
    p.adicionarLinha({enorme});
    const teste::PastaXls lida = teste::lerXls(p.bytes());
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(lida.valor(i, 0).toString(), esperados[i]) << i;
        ASSERT_EQ(lida.valor(i, 1).toString(), "repetido");
        ASSERT_EQ(lida.valor(i, 2).toDouble(), i);
    }
    // Text over the cell limit is cut to exactly MaxCaracteres.
    EXPECT_EQ(lida.valor(3000, 0).toString(), QString(PlanilhaXls::MaxCaracteres, QChar('Z')));
}

TEST(PlanilhaXls, ArquivoGrandeUsaTabelaDeAlocacaoEstendida) {
    // About 12 MB: more allocation sectors than the header lists.
    PlanilhaXls p;
    QList<QVariant> linha;
    for (int c = 0; c < 10; ++c) linha << double(c) + 0.5;
    // Exactly MaxLinhas rows fit; the next one throws.
    for (int r = 0; r < PlanilhaXls::MaxLinhas; ++r) p.adicionarLinha(linha);
    EXPECT_THROW(p.adicionarLinha(linha), Erro);
    const QByteArray b = p.bytes();
    // In the compound file format, the header lists 109 allocation sectors, each mapping 128
    // sectors of 512 bytes, about 7 MB. A larger file needs the extended table.
    ASSERT_GT(b.size(), 109 * 128 * 512);
    const teste::PastaXls lida = teste::lerXls(b);
    EXPECT_EQ(lida.linhas, PlanilhaXls::MaxLinhas);
    EXPECT_EQ(lida.valor(PlanilhaXls::MaxLinhas - 1, 9).toDouble(), 9.5);
}

// A second opinion from another reader of the format, where the machine has one.
TEST(PlanilhaXls, OutroLeitorConcorda) {
    const QString python = "/usr/bin/python3";
    // The test is skipped when the interpreter or xlrd is missing, since execute then returns
    // non-zero.
    if (QProcess::execute(python, {"-c", "import xlrd"}) != 0) GTEST_SKIP() << "python3-xlrd ausente";
    Grade g;
    QTemporaryDir dir;
    const QString arq = dir.filePath("grid.xls");
    planilhaDoGrid(g.modelo, &g.view).gravar(arq);
    QProcess proc;
    // Prints each row as type:value pairs joined by |, read back below line by line.
    proc.start(
        python,
        {"-c",
         "import sys,xlrd\n"
         "b=xlrd.open_workbook(sys.argv[1])\n"
         "s=b.sheet_by_index(0)\n"
         "for r in range(s.nrows):\n"
         " print('|'.join(str(s.cell(r,c).ctype)+':'+str(s.cell_value(r,c)) for c in range(s.ncols)))\n",
         arq});
    ASSERT_TRUE(proc.waitForFinished());
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    const QStringList linhas =
        QString::fromUtf8(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0], "1:Código|1:Vencimento|1:Nome|1:Valor");
    // ctype 3 is a date, 2 a number, 1 a text, 0 empty
    EXPECT_EQ(linhas[1], "2:1.0|3:46371.0|1:JOSÉ D'ÁVILA \"ME\"|2:1234.5");
    // The missing date reads as empty (0), and the empty name as a text (1) with no characters.
    EXPECT_EQ(linhas[2], "2:2.0|0:|1:|2:-0.01");

    // Texts split across continuation records.
    PlanilhaXls longa;
    // Lengths run from 1 to 97 here, so no cell is empty.
    for (int i = 0; i < 3000; ++i) longa.adicionarLinha({QString(i % 97 + 1, QChar(0x00E7 + i % 3)), i});
    longa.gravar(arq);
    proc.start(python, {"-c",
                        "import sys,xlrd\n"
                        "s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                        "assert all(s.cell_value(r,0)==chr(0xE7+r%3)*(r%97+1) for r in range(3000))\n"
                        "print(s.nrows)\n",
                        arq});
    ASSERT_TRUE(proc.waitForFinished());
    EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    EXPECT_EQ(proc.readAllStandardOutput().trimmed(), "3000");
}

TEST(ExportaGridExcel, PerguntasEMensagens) {
    QTemporaryDir dir;
    const QString existente = dir.filePath("existe.xls");
    struct Caso {
        const char* nome;
        QString arquivo;       // what the save dialog answers ("" = cancel)
        QList<int> respostas;  // to the overwrite question
        QStringList mensagens; // shown, in order, after the save dialog
        QString gravado;       // the file that must hold the grid afterwards ("" = none written)
        const char* erro;      // expected exception text
    } casos[] = {
        {"cancelado", "", {}, {}, "", nullptr},
        {"novo",
         dir.filePath("novo.xls"),
         {},
         {"Exportação do grid concluída."},
         dir.filePath("novo.xls"),
         nullptr},
        {"sem extensão recebe .xls",
         dir.filePath("semext"),
         {},
         {"Exportação do grid concluída."},
         dir.filePath("semext.xls"),
         nullptr},
        {"maiúsculas",
         dir.filePath("GRANDE.XLS"),
         {},
         {"Exportação do grid concluída."},
         dir.filePath("GRANDE.XLS"),
         nullptr},
        {"existe, não substitui",
         existente,
         {BotaoNao},
         {"Arquivo já existe. Deseja substituí-lo?"},
         "",
         nullptr},
        {"existe, substitui",
         existente,
         {BotaoSim},
         {"Arquivo já existe. Deseja substituí-lo?", "Exportação do grid concluída."},
         existente,
         nullptr},
        {"outra extensão", dir.filePath("grid.csv"), {}, {}, "", "Extensão de arquivo não suportada!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The existing file is rewritten each time so an overwrite, or its absence, can be
        // detected.
        QFile f(existente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
        f.close();
        Roteiro r;
        r.d->arquivos = {c.arquivo};
        r.d->respostas = c.respostas;
        Grade g;
        if (c.erro) {
            try {
                ExportaGridExcel(&g.view);
                ADD_FAILURE() << "sem erro";
            } catch (const Erro& e) {
                EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.erro));
            }
        } else {
            ExportaGridExcel(&g.view);
        }
        // The first recorded entry is the save dialog, with its title and filter; only the later
        // entries are messages.
        ASSERT_GE(r.d->exibidas.size(), 1);
        EXPECT_EQ(r.d->exibidas[0].titulo, "Exportar dados do grid");
        EXPECT_EQ(r.d->exibidas[0].filtro, "Excel|*.xls");
        QStringList mostradas;
        for (qsizetype i = 1; i < r.d->exibidas.size(); ++i) mostradas << r.d->exibidas[i].texto;
        EXPECT_EQ(mostradas, c.mensagens);
        if (!c.gravado.isEmpty()) {
            // Row 1, column 2 is the name after the column move, proving this file holds the grid.
            EXPECT_EQ(teste::lerXls(ler(c.gravado)).valor(1, 2).toString(), "JOSÉ D'ÁVILA \"ME\"");
        }
        // Unless this case overwrote it, the existing file must keep its old bytes.
        if (c.gravado != existente) {
            EXPECT_EQ(ler(existente), "antigo");
        }
        // An unsupported extension throws before anything is written.
        EXPECT_FALSE(QFile::exists(dir.filePath("grid.csv")));
    }
}

TEST(DialogsQt, CaixasDosQuatroTiposEConfirmacao) {
    DialogsQt d;
    struct Caso {
        int tipo;
        const char* titulo;
        QMessageBox::Icon icone;
        QMessageBox::StandardButtons botoes;
        QMessageBox::StandardButton clicar;
        int retorno;
    } casos[] = {
        {alerta, ".:: Advertência ::.", QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, 1},
        {erro, ".:: Erro ::.", QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, 1},
        {confirmacao, ".:: Confirmação ::.", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, 6},
        {confirmacao, ".:: Confirmação ::.", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, 7},
        {informacao, ".:: Informação ::.", QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, 1},
    };
    for (const Caso& c : casos) {
        QString titulo, texto;
        QMessageBox::Icon icone{};
        QMessageBox::StandardButtons botoes;
        // The box is modal: look at it from inside its own event loop, then answer.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            titulo = box->windowTitle();
            texto = box->text();
            icone = box->icon();
            botoes = box->standardButtons();
            box->button(c.clicar)->click();
        });
        // Each type has its own title, icon and buttons; OK returns 1, Yes 6 and No 7.
        EXPECT_EQ(d.mensagem("Texto da caixa", c.tipo), c.retorno);
        EXPECT_EQ(titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(texto, "Texto da caixa");
        EXPECT_EQ(icone, c.icone);
        EXPECT_EQ(botoes, c.botoes);
    }
    // Types outside the known ones return BotaoNenhum without waiting for an answer, since no
    // timer is armed to close a box.
    EXPECT_EQ(d.mensagem("nada", 4), BotaoNenhum);
    EXPECT_EQ(d.mensagem("nada", -1), BotaoNenhum);

    QString titulo;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        titulo = box->windowTitle();
        box->button(QMessageBox::Yes)->click();
    });
    // confirmar uses the given title instead of the fixed ones.
    EXPECT_EQ(d.confirmar("Excluir?", "Atenção"), BotaoSim);
    EXPECT_EQ(titulo, "Atenção");
}

TEST(DialogsQt, FiltrosNaNotacaoDoQt) {
    // Filters are name|patterns pairs; patterns separated by ; become space-separated in Qt's name
    // (patterns) form, and an empty filter gives no entries.
    EXPECT_EQ(DialogsQt::filtrosQt("Excel|*.xls"), QStringList{"Excel (*.xls)"});
    EXPECT_EQ(DialogsQt::filtrosQt("Retorno|*.ret;*.txt|Todos|*.*"),
              (QStringList{"Retorno (*.ret *.txt)", "Todos (*.*)"}));
    EXPECT_TRUE(DialogsQt::filtrosQt("").isEmpty());
}
