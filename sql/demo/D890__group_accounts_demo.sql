-- Demo installation: the plant's branch and affiliate, a transport company, the ledger accounts
-- they post to (synthetic ones with children, expense and revenue accounts, an inactive one), the
-- entry-note categories, and the accounts per company of a few groups.

INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, ramo_atividade, uf) VALUES
 (3, 'Frigorífico Vale do Taquari Ltda - Filial Lajeado', 'Frigo Taquari Lajeado', '12345678000270', 'FRIG', 'RS'),
 (4, 'Taquari Rações e Nutrição Animal Ltda', 'Taquari Rações', '45678912000133', 'IND', 'RS'),
 (5, 'Transportes Serra Gaúcha Ltda', 'Serra Transportes', '78912345000166', 'TRA', 'RS')
ON CONFLICT DO NOTHING;

-- The Lajeado branch posts to the plant's chart; the affiliate keeps its own.
INSERT INTO kavro_fis.filial (codigo_empresa, codigo_empresa_filial, coligada) VALUES
 (1, 3, 0), (1, 4, 1), (3, 3, 0), (4, 4, 0), (5, 5, 0)
ON CONFLICT DO NOTHING;

INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('bruno', 3), ('carla', 4)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, classificacao,
    tipo_classificacao, codigo_conta_contabil_pai, ativa) VALUES
 (100, 1, '3', 'CUSTOS E DESPESAS', '3', 'S', NULL, 1),
 (101, 1, '31', 'DESPESAS OPERACIONAIS', '3.1', 'S', 100, 1),
 (102, 1, '3101', 'Despesas com fretes e serviços', '3.1.01', 'D', 101, 1),
 (103, 1, '3102', 'Ajustes de recepção física', '3.1.02', 'D', 101, 1),
 (104, 1, '3103', 'Despesas de exercícios anteriores (desativada)', '3.1.03', 'D', 101, 0),
 (110, 1, '4', 'RECEITAS', '4', 'S', NULL, 1),
 (111, 1, '4101', 'Receita de vendas mercado interno', '4.1.01', 'R', 110, 1),
 (112, 1, '4102', 'Receita de exportação', '4.1.02', 'R', 110, 1),
 (113, 1, '4103', 'Devoluções de vendas', '4.1.03', 'R', 110, 1),
 (120, 1, '5101', 'Custo dos produtos vendidos', '5.1.01', 'C', NULL, 1),
 (121, 1, '5102', 'Custo das transferências entre unidades', '5.1.02', 'C', NULL, 1),
 (130, 2, '3101', 'Despesas com fretes (Planalto)', '3.1.01', 'D', NULL, 1),
 (140, 4, '110401', 'Estoque de rações', '1.1.04.01', 'A', NULL, 1),
 (141, 4, '3101', 'Despesas com fretes (Rações)', '3.1.01', 'D', NULL, 1)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.historico (id_historico, codigo_historico, descricao, tipo) VALUES
 (4, 104, 'VLR REF. VENDA DE MERCADORIAS', 'C'),
 (5, 105, 'VLR REF. CUSTO DAS VENDAS', 'D'),
 (6, 106, 'VLR REF. AJUSTE DE INVENTARIO', 'D')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_fis.historico', 'id_historico'),
              (SELECT max(id_historico) FROM kavro_fis.historico));

INSERT INTO kavro_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, ativa) VALUES
 (1, 'Compra para industrialização', 1), (2, 'Compra para uso e consumo', 1), (3, 'Devolução de venda', 1)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.grupo_conta_contabil (id_grupo_conta_contabil, codigo_familia, codigo_grupo, codigo_empresa,
    conta_estoque, id_historico_estoque, conta_devolucao_venda, conta_venda, id_historico_venda, conta_custo,
    id_historico_custo, conta_despesa_estoque, conta_ajuste_saida, id_historico_ajuste_saida,
    codigo_obj_custo_ajuste_saida) VALUES
 (1, 1, 1, 1, 4, 2, 113, 111, 4, 120, 5, 102, 103, 6, 10),
 (2, 1, 1, 2, 7, 2, NULL, NULL, NULL, NULL, NULL, 130, NULL, NULL, NULL),
 (3, 2, 1, 1, 6, 2, NULL, NULL, NULL, NULL, NULL, 102, NULL, NULL, NULL)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_mat.sq_grupo_conta_contabil', (SELECT max(id_grupo_conta_contabil) FROM kavro_mat.grupo_conta_contabil));

INSERT INTO kavro_mat.grupo_conta_venda_categoria (id_grupo_conta_venda_categoria, id_grupo_conta_contabil,
    sequencial_categoria_pedido, codigo_conta_contabil) VALUES (1, 1, 1, 111), (2, 1, 2, 112)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_mat.sq_grupo_conta_venda_categoria',
              (SELECT max(id_grupo_conta_venda_categoria) FROM kavro_mat.grupo_conta_venda_categoria));

INSERT INTO kavro_mat.grupo_conta_estoque_categoria (id_grupo_conta_est_categoria, id_grupo_conta_contabil,
    sequencial_categoria_entrada, codigo_conta_contabil) VALUES (1, 1, 1, 4)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_mat.sq_grupo_conta_est_categoria',
              (SELECT max(id_grupo_conta_est_categoria) FROM kavro_mat.grupo_conta_estoque_categoria));
