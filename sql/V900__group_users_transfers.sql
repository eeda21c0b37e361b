-- The group window's users, consumption rows and transfer parameters, and the bulk grant.

-- ---------------------------------------------------------------- logins

-- The server's logins as the windows list them (user names in upper case, as grants keep them).
CREATE VIEW kavro.all_users AS
    SELECT CAST(r.oid AS integer) AS user_id, CAST(pg_catalog.upper(r.rolname) AS varchar(128)) AS username
      FROM pg_catalog.pg_roles r
     WHERE r.rolcanlogin;

-- ---------------------------------------------------------------- carriers and transfers

-- Carriers: an entity of the ERP that carries goods.
CREATE TABLE kavro_ven.transportadora (
    sequencial_transportadora integer NOT NULL,
    id_entidade               integer NOT NULL,
    CONSTRAINT transportadora_pk PRIMARY KEY (sequencial_transportadora),
    CONSTRAINT transportadora_entidade_fk FOREIGN KEY (id_entidade) REFERENCES kavro_ven.entidade
);

-- Per company, the exit order category and the carrier of the transfers of a group's items. A row
-- names all three: one without them would be stored and never listed.
CREATE SEQUENCE kavro_mat.sq_grupo_parametro_trans;
CREATE TABLE kavro_mat.grupo_parametro_transferencia (
    id_grupo_parametro_tran   integer NOT NULL,
    codigo_familia            integer NOT NULL,
    codigo_grupo              integer NOT NULL,
    codigo_empresa            integer NOT NULL,
    categoria_saida           integer NOT NULL,
    sequencial_transportadora integer NOT NULL,
    CONSTRAINT grupo_parametro_transferencia_pk PRIMARY KEY (id_grupo_parametro_tran),
    CONSTRAINT grupo_parametro_transferencia_grupo_fk FOREIGN KEY (codigo_familia, codigo_grupo)
        REFERENCES kavro_mat.grupo ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT grupo_parametro_transferencia_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES kavro_fis.empresa,
    CONSTRAINT grupo_parametro_transferencia_categoria_fk FOREIGN KEY (categoria_saida)
        REFERENCES kavro_ven.categoria_pedido,
    CONSTRAINT grupo_parametro_transferencia_transportadora_fk FOREIGN KEY (sequencial_transportadora)
        REFERENCES kavro_ven.transportadora
);
ALTER SEQUENCE kavro_mat.sq_grupo_parametro_trans
    OWNED BY kavro_mat.grupo_parametro_transferencia.id_grupo_parametro_tran;
CREATE INDEX grupo_parametro_transferencia_grupo_ix
    ON kavro_mat.grupo_parametro_transferencia (codigo_familia, codigo_grupo);

-- ---------------------------------------------------------------- consumption rows

-- A consumption row names a commitment that exists (the rows already stored are left as they are).
ALTER TABLE kavro_mat.grupo_objeto_empenho
    ADD CONSTRAINT grupo_objeto_empenho_empenho_fk FOREIGN KEY (codigo_empenho) REFERENCES kavro_ger.empenho
    NOT VALID;

INSERT INTO kavro.erro_restricao (nome_restricao, mensagem) VALUES
 ('grupo_objeto_empenho_empenho_fk', 'Empenho não cadastrado!'),
 ('grupo_parametro_transferencia_empresa_fk', 'Empresa não cadastrada!'),
 ('grupo_parametro_transferencia_categoria_fk', 'Categoria não cadastrada!'),
 ('grupo_parametro_transferencia_transportadora_fk', 'Transportadora não cadastrada!'),
 ('grupo_parametro_transferencia_grupo_fk', 'Grupo não cadastrado na família informada.')
ON CONFLICT DO NOTHING;

-- The group's cost object and commitment pairs made from the value lists of the session: each cost
-- object of list 0 with each commitment of list 1, the pairs the group already has left alone. Every
-- code must exist; the number of pairs created comes back. Runs with the caller's rights, in the
-- caller's transaction.
CREATE OR REPLACE FUNCTION kavro_mat.pkg_grupo__gera_grupo_empenho(p_grupo numeric, p_familia numeric)
RETURNS integer LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_familia integer := p_familia;
    v_grupo   integer := p_grupo;
    v_codigo  numeric;
    v_count   integer;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM kavro_mat.grupo g
                    WHERE g.codigo_familia = v_familia AND g.codigo_grupo = v_grupo) THEN
        RAISE EXCEPTION 'Grupo não cadastrado na família informada.';
    END IF;
    SELECT c.numero INTO v_codigo FROM kavro.clausula_in c
     WHERE c.chave = 0
       AND NOT EXISTS (SELECT 1 FROM kavro_ger.objeto_custo o WHERE o.codigo_objeto_custo = c.numero)
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'Objeto de custo % não cadastrado!', v_codigo;
    END IF;
    SELECT c.numero INTO v_codigo FROM kavro.clausula_in c
     WHERE c.chave = 1
       AND NOT EXISTS (SELECT 1 FROM kavro_ger.empenho e WHERE e.codigo_empenho = c.numero)
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'Empenho % não cadastrado!', v_codigo;
    END IF;
    INSERT INTO kavro_mat.grupo_objeto_empenho (codigo_familia, codigo_grupo, codigo_objeto_custo, codigo_empenho)
    SELECT v_familia, v_grupo, o.numero, e.numero
      FROM (SELECT DISTINCT numero FROM kavro.clausula_in WHERE chave = 0 AND numero IS NOT NULL) o
     CROSS JOIN (SELECT DISTINCT numero FROM kavro.clausula_in WHERE chave = 1 AND numero IS NOT NULL) e
     WHERE NOT EXISTS (SELECT 1 FROM kavro_mat.grupo_objeto_empenho x
                        WHERE x.codigo_familia = v_familia AND x.codigo_grupo = v_grupo
                          AND x.codigo_objeto_custo = o.numero AND x.codigo_empenho = e.numero);
    GET DIAGNOSTICS v_count = ROW_COUNT;
    RETURN v_count;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.pkg_grupo__gera_grupo_empenho(numeric, numeric) FROM PUBLIC;

-- ---------------------------------------------------------------- grants

-- A grant names a login of the server.
CREATE OR REPLACE FUNCTION kavro_mat.pkg_grupo_usuario__exige_login(p_usuario text) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r
                    WHERE r.rolcanlogin
                      AND pg_catalog.upper(r.rolname) = pg_catalog.upper(pg_catalog.btrim(p_usuario))) THEN
        RAISE EXCEPTION 'Atenção! O usuário % não existe no banco de dados.', pg_catalog.upper(pg_catalog.btrim(p_usuario));
    END IF;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.pkg_grupo_usuario__exige_login(text) FROM PUBLIC;

-- One grant of the group window's "Usuários" tab: a login's new grant, or new flags for its grant
-- of that family and group (a grant's user is never changed, only its flags).
CREATE OR REPLACE FUNCTION kavro_mat.pkg_grupo_usuario__grava_permissao(
    p_codigo_familia numeric, p_codigo_grupo numeric, p_usuario text,
    p_autoriza_requisicao numeric, p_confirma_compra numeric, p_requisitar numeric,
    p_manutencao numeric, p_permite_compra_direta numeric, p_solicita_compra numeric)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, kavro_mat, pg_temp AS $$
BEGIN
    PERFORM kavro_mat.pkg_grupo_usuario__exige_administrador();
    PERFORM kavro_mat.pkg_grupo_usuario__exige_login(p_usuario);
    PERFORM kavro_mat.pkg_grupo_usuario__adiciona_permissao(p_codigo_familia, p_codigo_grupo, p_usuario,
        p_autoriza_requisicao, p_confirma_compra, p_requisitar, p_manutencao, p_permite_compra_direta,
        p_solicita_compra);
END
$$;

-- The bulk grant: one login, one set of flags, every family and group pair of the two arrays (in
-- step), in one statement and so all or nothing. A pair that no longer exists stops it with its
-- codes; an existing grant takes the new flags. The number of pairs granted comes back.
CREATE OR REPLACE FUNCTION kavro_mat.pkg_grupo_usuario__adiciona_permissoes(
    p_usuario text, p_autoriza_requisicao numeric, p_confirma_compra numeric, p_requisitar numeric,
    p_manutencao numeric, p_permite_compra_direta numeric, p_solicita_compra numeric,
    p_familias numeric[], p_grupos numeric[])
RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, kavro_mat, pg_temp AS $$
DECLARE
    v_familia numeric;
    v_grupo   numeric;
    v_count   integer;
BEGIN
    PERFORM kavro_mat.pkg_grupo_usuario__exige_administrador();
    PERFORM kavro_mat.pkg_grupo_usuario__exige_login(p_usuario);
    IF coalesce(pg_catalog.cardinality(p_familias), 0) <> coalesce(pg_catalog.cardinality(p_grupos), 0) THEN
        RAISE EXCEPTION 'Famílias e grupos da permissão não formam pares.';
    END IF;
    SELECT p.f, p.g INTO v_familia, v_grupo
      FROM ROWS FROM (pg_catalog.unnest(CAST(p_familias AS integer[])), pg_catalog.unnest(CAST(p_grupos AS integer[])))
           AS p(f, g)
     WHERE NOT EXISTS (SELECT 1 FROM kavro_mat.grupo g WHERE g.codigo_familia = p.f AND g.codigo_grupo = p.g)
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'Atenção! O grupo % da família % não existe mais.', v_grupo, v_familia;
    END IF;
    INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, autoriza_requisicao,
                                         confirma_compra, requisitar, manutencao, permite_compra_direta,
                                         solicita_compra)
    SELECT DISTINCT p.f, p.g, pg_catalog.upper(pg_catalog.btrim(p_usuario)),
           coalesce(p_autoriza_requisicao, 0), coalesce(p_confirma_compra, 0), coalesce(p_requisitar, 0),
           coalesce(p_manutencao, 0), coalesce(p_permite_compra_direta, 0), coalesce(p_solicita_compra, 0)
      FROM ROWS FROM (pg_catalog.unnest(CAST(p_familias AS integer[])), pg_catalog.unnest(CAST(p_grupos AS integer[])))
           AS p(f, g)
    ON CONFLICT (codigo_familia, codigo_grupo, usuario) DO UPDATE
       SET autoriza_requisicao = EXCLUDED.autoriza_requisicao,
           confirma_compra = EXCLUDED.confirma_compra,
           requisitar = EXCLUDED.requisitar,
           manutencao = EXCLUDED.manutencao,
           permite_compra_direta = EXCLUDED.permite_compra_direta,
           solicita_compra = EXCLUDED.solicita_compra;
    GET DIAGNOSTICS v_count = ROW_COUNT;
    RETURN v_count;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.pkg_grupo_usuario__adiciona_permissoes(text, numeric, numeric, numeric, numeric,
    numeric, numeric, numeric[], numeric[]) FROM PUBLIC;
