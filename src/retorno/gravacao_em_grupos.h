#pragma once
// The staged lines of a long file are committed in groups rather than one by one: each line still runs in
// its own savepoint, so a line that fails leaves nothing of itself and the lines before it stand, but the
// disk is synchronised once per group instead of twice per line. A group closes after a number of lines or
// a fraction of a second, whichever comes first, so other sessions see the lines almost at once and are
// never kept waiting long.
#include <QElapsedTimer>
#include <QString>

namespace cobranca {
class Conexao;
}

namespace cobranca::retorno {

class GravacaoEmGrupos {
public:
    static constexpr int kLinhasPorGrupo = 500;
    static constexpr int kMilissegundosPorGrupo = 200;

    explicit GravacaoEmGrupos(Conexao& c);
    // Commits what was written (an error that ends the file keeps the lines staged before it).
    ~GravacaoEmGrupos();

    void iniciarLinha();
    void concluirLinha();
    void desfazerLinha();
    // Commits the open group; errors reach the caller.
    void concluir();

private:
    void executar(const QString& sql);

    Conexao& c_;
    bool proprio_ = false; // the group's transaction is ours (none was open)
    bool linhaAberta_ = false;
    int linhas_ = 0;
    QElapsedTimer relogio_;
};

} // namespace cobranca::retorno
