-- Turning database errors into messages for the user.
--
-- The module hands over the raw error text as "SEVERITY:  SQLSTATE: message" followed by
-- optional DETAIL/HINT lines. The catalogue keys a message by SQLSTATE; a message may use
-- the placeholders {constraint}, {column}, {table} and {detail}, filled from the raw text.
-- A constraint can carry a message of its own, which wins over the SQLSTATE's.

CREATE TABLE kavro.erro_catalogo (
    sqlstate varchar(5) PRIMARY KEY,
    mensagem varchar(1000) NOT NULL
);

CREATE TABLE kavro.erro_restricao (
    nome_restricao name PRIMARY KEY,
    mensagem       varchar(1000) NOT NULL
);

INSERT INTO kavro.erro_catalogo (sqlstate, mensagem) VALUES
 ('23505', 'Registro já cadastrado! Já existe um registro com esta chave ({constraint}).'),
 ('23503', 'Operação não permitida! O registro está relacionado a outro cadastro ({constraint}).'),
 ('23502', 'Campo obrigatório não informado: {column}.'),
 ('23514', 'Valor não permitido pela regra {constraint}.'),
 ('22001', 'Valor maior que o tamanho permitido para o campo.'),
 ('22003', 'Valor numérico fora do limite permitido para o campo.'),
 ('22P02', 'Valor inválido para o tipo do campo.'),
 ('22007', 'Data ou hora inválida.'),
 ('22008', 'Data ou hora fora do limite permitido.'),
 ('22012', 'Divisão por zero.'),
 ('55P03', 'Registro bloqueado por outro usuário. Tente novamente em instantes.'),
 ('57014', 'Operação cancelada por tempo limite excedido.'),
 ('40P01', 'Conflito de acesso simultâneo (deadlock). Repita a operação.'),
 ('40001', 'Conflito de acesso simultâneo. Repita a operação.'),
 ('42501', 'Usuário sem permissão para esta operação.'),
 ('42P01', 'Tabela ou visão inexistente.'),
 ('42703', 'Coluna inexistente.'),
 ('42601', 'Erro de sintaxe no comando SQL.'),
 ('42883', 'Função ou operador inexistente.'),
 ('08006', 'Conexão com o banco de dados perdida.'),
 ('08003', 'Conexão com o banco de dados não estabelecida.'),
 ('57P01', 'O servidor de banco de dados foi desligado.'),
 ('25P02', 'A transação foi desfeita por um erro anterior.')
ON CONFLICT DO NOTHING;

CREATE OR REPLACE FUNCTION kavro.pkg_erro__mensagem_erro(p_erro text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_state      text;
    v_primary    text;
    v_detail     text;
    v_constraint text;
    v_column     text;
    v_table      text;
    v_msg        text;
    v_parts      text[];
BEGIN
    IF p_erro IS NULL OR p_erro = '' THEN
        RETURN p_erro;
    END IF;
    v_parts := regexp_match(p_erro, '^[A-Z]+:\s+([0-9A-Z]{5}):\s+([^\n]*)');
    IF v_parts IS NULL THEN
        -- Not a database error: the module's own message is already meant for the user.
        RETURN p_erro;
    END IF;
    v_state := v_parts[1];
    v_primary := v_parts[2];
    v_detail := substring(p_erro FROM '\nDETAIL:\s+([^\n]*)');
    v_constraint := substring(v_primary FROM 'constraint "([^"]+)"');
    v_column := substring(v_primary FROM 'column "([^"]+)"');
    v_table := substring(v_primary FROM '(?:table|relation) "([^"]+)"');

    -- Errors raised on purpose by the database's own rules carry their message as it stands.
    IF v_state = 'P0001' THEN
        RETURN v_primary;
    END IF;

    IF v_constraint IS NOT NULL THEN
        SELECT mensagem INTO v_msg FROM kavro.erro_restricao WHERE nome_restricao = v_constraint;
    END IF;
    IF v_msg IS NULL THEN
        SELECT mensagem INTO v_msg FROM kavro.erro_catalogo WHERE sqlstate = v_state;
    END IF;
    IF v_msg IS NULL THEN
        RETURN v_primary;
    END IF;
    v_msg := replace(v_msg, '{constraint}', coalesce(v_constraint, ''));
    v_msg := replace(v_msg, '{column}', coalesce(v_column, ''));
    v_msg := replace(v_msg, '{table}', coalesce(v_table, ''));
    v_msg := replace(v_msg, '{detail}', coalesce(v_detail, ''));
    IF v_detail IS NOT NULL AND position('{detail}' IN v_msg) = 0 AND v_state IN ('23505', '23503') THEN
        v_msg := v_msg || E'\n' || v_detail;
    END IF;
    RETURN v_msg;
END
$$;
